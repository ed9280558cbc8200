// k32Comm.dll of the reference host: keeps the modules' error reports for the
// host and names the host's ini file.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "error_reports.h"
#include "ini_file.h"
#include "report_text.h"


namespace {

// Modules call on the host's thread only, so the list takes no lock.
std::vector<ErrorReport>& Reports() {
    static std::vector<ErrorReport> reports;
    return reports;
}

// The file that k32UseIniFile named; empty for the user's own.
std::string& IniInUse() {
    static std::string path;
    return path;
}

// Copies text into a caller's buffer, cut to fit; returns the length copied.
int CopyOut(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    size_t length = text.size() < static_cast<size_t>(size - 1) ? text.size()
                                                                 : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::string EnvironmentValue(const char* name) {
    char value[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value) return std::string();
    return std::string(value, length);
}

// The ini file in the user's application data, outside any build tree:
// %APPDATA%\pnmhost\pnmhost.ini, the folder made when it is missing.
std::string IniInApplicationData() {
    std::string folder = EnvironmentValue("APPDATA");
    if (folder.empty()) return "pnmhost.ini";
    folder += "\\pnmhost";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\pnmhost.ini";
}

}  // namespace

K32COMM_API int __cdecl c32SetDLLErrInfo(void*, int code, void*, int unit, int group,
                                            int line) {
    Reports().push_back(ErrorReport{code, unit, group, line});
    return 0;
}

// K32PNM_INI names the ini file; the profile functions need a full path.
K32COMM_API int __cdecl k32GetKelvoIniFileName(char* buffer, int size) {
    if (!IniInUse().empty()) return CopyOut(IniInUse(), buffer, size);
    std::string ini = EnvironmentValue("K32PNM_INI");
    if (ini.empty()) return CopyOut(IniInApplicationData(), buffer, size);
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(ini.c_str(), sizeof full, full, nullptr);
    if (length > 0 && length < sizeof full) ini.assign(full, length);
    return CopyOut(ini, buffer, size);
}

K32COMM_API void __cdecl k32UseIniFile(const char* path) {
    IniInUse() = path != nullptr ? path : "";
}

K32COMM_API int __cdecl c32GetDLLErrCount() { return static_cast<int>(Reports().size()); }

K32COMM_API int __cdecl c32GetDLLErrInfo(int index, ErrorReport* report) {
    const std::vector<ErrorReport>& reports = Reports();
    if (index < 0 || static_cast<size_t>(index) >= reports.size() || report == nullptr) return 0;
    *report = reports[static_cast<size_t>(index)];
    return 1;
}

K32COMM_API void __cdecl c32ClearDLLErrInfo() { Reports().clear(); }

K32COMM_API int __cdecl c32FormatDLLErrInfo(const ErrorReport* report, char* buffer,
                                               int size) {
    if (report == nullptr) return CopyOut(std::string(), buffer, size);
    return CopyOut(ReportText(report->code, report->unit, report->group, report->line), buffer,
                   size);
}
