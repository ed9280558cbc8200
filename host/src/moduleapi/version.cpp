/*
 * Builds a four-part version text from the version resource of a file, and returns the host's own
 * version from a build macro. The file is read as data and not loaded as a module.
 */
#include "moduleapi/version.h"

#include <windows.h>

#include <vector>

#include "console/text.h"
#include "system/windows_error.h"

bool FileVersion(const std::string& path, std::string& version, std::string& error) {
    std::wstring wide = Wide(path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
    if (size == 0) {
        error = "no version record: " + WindowsErrorText(GetLastError());
        return false;
    }
    std::vector<BYTE> record(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\\" asks for the root block, the fixed version record. The pointer it yields
    // points into the record buffer, which must therefore outlive its use.
    if (!GetFileVersionInfoW(wide.c_str(), 0, size, record.data()) ||
        !VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr || length < sizeof *fixed) {
        error = "its version record cannot be read";
        return false;
    }
    // Each 32-bit field packs two 16-bit numbers, high word first: 0x00070000 reads as "7.0".
    version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
              std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
              std::to_string(LOWORD(fixed->dwFileVersionLS));
    return true;
}

const char* HostVersion() { return PNMHOST_VERSION; }
