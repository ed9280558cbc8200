#include "options/ascii_setting.h"

#include <windows.h>

#include "hostapi/host_libs.h"

namespace {

constexpr const char* kAsciiTypeKey = "AsciiType";

}  // namespace

int ReadAsciiTypeSetting(const FormatConstants& format) {
    char iniPath[kIniPathSize] = {};
    k32GetKelvoIniFileName(iniPath, kIniPathSize);
    UINT stored = GetPrivateProfileIntA(format.iniSection, kAsciiTypeKey, 0, iniPath);
    return stored == 1 ? 1 : 0;
}

void StoreAsciiTypeSetting(const FormatConstants& format, int choice) {
    char iniPath[kIniPathSize] = {};
    k32GetKelvoIniFileName(iniPath, kIniPathSize);
    char value[16];
    wsprintfA(value, "%d", choice != 0 ? 1 : 0);
    // A failed store leaves the old value in force; nobody is told.
    WritePrivateProfileStringA(format.iniSection, kAsciiTypeKey, value, iniPath);
}
