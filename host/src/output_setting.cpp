#include "output_setting.h"

#include "hostapi/host_libs.h"

namespace {

constexpr const char* kKey = "AsciiType";

}  // namespace

std::string IniPath() {
    char path[kIniPathSize] = {};
    k32GetKelvoIniFileName(path, kIniPathSize);
    return path;
}

std::string SettingSection(const ModuleFormat& format) { return "K32_" + format.info.shortName; }

bool StoreOutputSetting(const ModuleFormat& format, bool text) {
    return WritePrivateProfileStringA(SettingSection(format).c_str(), kKey, text ? "1" : "0",
                                      IniPath().c_str()) != 0;
}

std::string StoredOutputSetting(const ModuleFormat& format) {
    char value[64] = {};
    GetPrivateProfileStringA(SettingSection(format).c_str(), kKey, "", value, sizeof value,
                             IniPath().c_str());
    return value;
}
