// k32Comm.dll of the reference host: keeps the modules' error reports for the
// host and names the host's ini file.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "error_reports.h"
#include "report_text.h"

#define K32COMM_EXPORT extern "C" __declspec(dllexport)

namespace {

// Modules call on the host's thread only, so the list takes no lock.
std::vector<ErrorReport>& Reports() {
    static std::vector<ErrorReport> reports;
    return reports;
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

// The ini file beside the host program: its path with ".ini" for ".exe".
std::string IniBesideProgram() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string ini(path, length < sizeof path ? length : 0);
    size_t dot = ini.find_last_of('.');
    size_t slash = ini.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ini.erase(dot);
    return ini + ".ini";
}

}  // namespace

K32COMM_EXPORT int __cdecl c32SetDLLErrInfo(void*, int code, void*, int unit, int group,
                                            int line) {
    Reports().push_back(ErrorReport{code, unit, group, line});
    return 0;
}

// K32PNM_INI names the ini file; the profile functions need a full path.
K32COMM_EXPORT int __cdecl k32GetKelvoIniFileName(char* buffer, int size) {
    std::string ini = EnvironmentValue("K32PNM_INI");
    if (ini.empty()) return CopyOut(IniBesideProgram(), buffer, size);
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(ini.c_str(), sizeof full, full, nullptr);
    if (length > 0 && length < sizeof full) ini.assign(full, length);
    return CopyOut(ini, buffer, size);
}

K32COMM_EXPORT int __cdecl c32GetDLLErrCount() { return static_cast<int>(Reports().size()); }

K32COMM_EXPORT int __cdecl c32GetDLLErrInfo(int index, ErrorReport* report) {
    const std::vector<ErrorReport>& reports = Reports();
    if (index < 0 || static_cast<size_t>(index) >= reports.size() || report == nullptr) return 0;
    *report = reports[static_cast<size_t>(index)];
    return 1;
}

K32COMM_EXPORT void __cdecl c32ClearDLLErrInfo() { Reports().clear(); }

K32COMM_EXPORT int __cdecl c32FormatDLLErrInfo(const ErrorReport* report, char* buffer,
                                               int size) {
    if (report == nullptr) return CopyOut(std::string(), buffer, size);
    return CopyOut(ReportText(report->code, report->unit, report->group, report->line), buffer,
                   size);
}
