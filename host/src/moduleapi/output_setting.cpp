/*
 * Reads and writes a format's text-or-binary choice with the Windows profile-string calls, in the
 * ini file that k32GetKelvoIniFileName names. OneOffSetting takes another path: Begin writes the
 * choice to a temporary ini file and passes its name to k32UseIniFile, and the destructor undoes
 * both.
 */
#include "moduleapi/output_setting.h"

#include <windows.h>

#include "hostapi/host_libs.h"
#include "ini_file.h"
#include "system/interruption.h"
#include "system/unix_system.h"

namespace {

constexpr const char* kKey = "AsciiType";

bool StoreIn(const std::string& ini, const ModuleFormat& format, bool text) {
    return WritePrivateProfileStringA(SettingSection(format).c_str(), kKey, text ? "1" : "0",
                                      ini.c_str()) != 0;
}

}  // namespace

std::string IniPath() {
    char path[kIniPathSize] = {};
    k32GetKelvoIniFileName(path, kIniPathSize);
    return path;
}

std::string IniPathShown() { return unix_system::UnixPathOf(IniPath()); }

std::string SettingSection(const ModuleFormat& format) { return "K32_" + format.info.shortName; }

bool StoreOutputSetting(const ModuleFormat& format, bool text) {
    return StoreIn(IniPath(), format, text);
}

std::string StoredOutputSetting(const ModuleFormat& format) {
    char value[64] = {};
    GetPrivateProfileStringA(SettingSection(format).c_str(), kKey, "", value, sizeof value,
                             IniPath().c_str());
    return value;
}

OneOffSetting::~OneOffSetting() {
    // The path is still empty when Begin was not called or got no temporary file, so there is
    // nothing to undo.
    if (path_.empty()) return;
    k32UseIniFile(nullptr);
    DeleteFileA(path_.c_str());
    interruption::Forget(removal_);
}

bool OneOffSetting::Begin(const ModuleFormat& format, bool text) {
    char folder[MAX_PATH + 1];
    char path[MAX_PATH];
    DWORD length = GetTempPathA(sizeof folder, folder);
    // A length above MAX_PATH means the folder did not fit the buffer. The 0 makes
    // GetTempFileNameA create the file as well as name it.
    if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "pnm", 0, path) == 0) {
        return false;
    }
    // Recorded before the write, so the destructor deletes the file even when StoreIn fails.
    path_ = path;
    removal_ = interruption::KeepRemovable(unix_system::UnixPathOf(path_));
    if (!StoreIn(path_, format, text)) return false;
    k32UseIniFile(path_.c_str());
    return true;
}
