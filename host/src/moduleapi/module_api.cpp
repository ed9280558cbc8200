#include "moduleapi/module_api.h"

#include <cstring>

#include "console/text.h"
#include "module/format_info.h"
#include "system/unix_system.h"
#include "system/windows_error.h"

namespace {

// Export ordinals: 2 for the format count, 100 x format index + slot for the rest.
constexpr int kFormatCountOrdinal = 2;
enum Slot { kGetFormatInfo = 11, kGetFileData = 12, kShowDlgFileData = 14,
            kShowDlgSaveOption = 15, kFileRead = 16, kFileWrite = 17 };

// The host's type codes and the rows that go with them.
struct TypeKind {
    uint16_t typeCode;
    PixelKind kind;
};
constexpr TypeKind kTypeKinds[] = {
    {1, PixelKind::Bilevel}, {8, PixelKind::Gray}, {32, PixelKind::Rgb}};

using namespace formatinfo;

// A zero-terminated text in a field of fixed size; it may fill the field.
std::string FieldText(const BYTE* record, size_t offset, size_t size) {
    const char* text = reinterpret_cast<const char*>(record + offset);
    return std::string(text, strnlen(text, size));
}

std::string MagicText(const BYTE* record, size_t offset, BYTE length) {
    return std::string(reinterpret_cast<const char*>(record + offset),
                       length < kMagicSize ? length : kMagicSize);
}

FormatInfoFields ReadFormatInfo(const BYTE* record) {
    FormatInfoFields info;
    std::memcpy(&info.typeCode, record + kTypeCode, sizeof info.typeCode);
    std::memcpy(&info.gatedTypeCode, record + kGatedTypeCode, sizeof info.gatedTypeCode);
    std::memcpy(&info.constant8, record + kConstantOne, sizeof info.constant8);
    info.shortName = FieldText(record, kShortName, kShortNameSize);
    info.longName = FieldText(record, kLongName, kLongNameSize);
    info.textMagic = MagicText(record, kMagic1, record[kMagicLength1]);
    info.binaryMagic = MagicText(record, kMagic2, record[kMagicLength2]);
    return info;
}

template <typename Fn>
bool Export(const Module& module, int ordinal, Fn& function, Failure& failure) {
    function = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(module.handle, MAKEINTRESOURCEA(ordinal))));
    if (function != nullptr) return true;
    failure.message = unix_system::UnixPathOf(module.path) + " has no export with ordinal " +
                      std::to_string(ordinal);
    return false;
}

bool LoadFormat(const Module& module, int index, ModuleFormat& format, Failure& failure) {
    format.index = index;
    int base = 100 * index;
    GetFormatInfoFn getFormatInfo = nullptr;
    if (!Export(module, base + kGetFormatInfo, getFormatInfo, failure) ||
        !Export(module, base + kGetFileData, format.GetFileData, failure) ||
        !Export(module, base + kShowDlgFileData, format.ShowDlgFileData, failure) ||
        !Export(module, base + kShowDlgSaveOption, format.ShowDlgSaveOption, failure) ||
        !Export(module, base + kFileRead, format.FileRead, failure) ||
        !Export(module, base + kFileWrite, format.FileWrite, failure)) {
        return false;
    }
    TakeReports();
    HGLOBAL handle = getFormatInfo();
    if (handle == nullptr) {
        failure.message = "format " + std::to_string(index) + " gave no FormatInfo record";
        failure.reports = TakeReports();
        return false;
    }
    // The record is the host's: read it, then free it.
    SIZE_T size = GlobalSize(handle);
    BYTE* record = static_cast<BYTE*>(GlobalLock(handle));
    bool complete = record != nullptr && size >= kSize;
    if (complete) format.info = ReadFormatInfo(record);
    if (record != nullptr) GlobalUnlock(handle);
    GlobalFree(handle);
    if (!complete) {
        failure.message = "format " + std::to_string(index) + " gave a FormatInfo record of " +
                          std::to_string(size) + " bytes";
        return false;
    }
    for (const TypeKind& typeKind : kTypeKinds) {
        if (typeKind.typeCode == format.info.typeCode) {
            format.kind = typeKind.kind;
            return true;
        }
    }
    failure.message = format.info.shortName + " has the type code " +
                      std::to_string(format.info.typeCode) + ", which this host does not know";
    return false;
}

}  // namespace

std::string ModulePathBesideProgram() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length < MAX_PATH ? length : 0);
    size_t slash = directory.find_last_of(L"\\/");
    directory.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return Utf8(directory) + "K32PNM.fio";
}

bool LoadModule(Module& module, Failure& failure) {
    module.path = ModulePathBesideProgram();
    module.handle = LoadLibraryW(Wide(module.path).c_str());
    if (module.handle == nullptr) {
        failure.message = "cannot load " + unix_system::UnixPathOf(module.path) + ": " +
                          WindowsErrorText(GetLastError());
        return false;
    }
    GetFileFmtNumFn getFileFmtNum = nullptr;
    if (!Export(module, kFormatCountOrdinal, getFileFmtNum, failure)) return false;
    LONG count = getFileFmtNum();
    for (int index = 0; index < count; ++index) {
        ModuleFormat format;
        if (!LoadFormat(module, index, format, failure)) return false;
        module.formats.push_back(format);
    }
    return true;
}

const ModuleFormat* FindFormat(const Module& module, const std::string& name) {
    for (const ModuleFormat& format : module.formats) {
        if (lstrcmpiA(format.info.shortName.c_str(), name.c_str()) == 0) return &format;
    }
    return nullptr;
}

const std::string& VariantMagic(const ModuleFormat& format, int32_t asciiType) {
    return asciiType != 0 ? format.info.textMagic : format.info.binaryMagic;
}

bool HasMagic(const ModuleFormat& format, const std::string& start) {
    return start == format.info.textMagic || start == format.info.binaryMagic;
}
