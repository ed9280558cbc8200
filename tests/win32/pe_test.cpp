// What the host's loader sees of K32PNM.fio: the export directory, the
// imported functions, the resources, the entry point and what runs at attach,
// and the release file itself with its debug file.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "harness/harness.h"
#include "harness/win32/import_table.h"
#include "harness/win32/pe_file.h"

namespace {

class PeTest : public BenchTest {};

BYTE* ImageBase() { return reinterpret_cast<BYTE*>(Module().instance); }

IMAGE_NT_HEADERS32* NtHeaders() {
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(ImageBase());
    return reinterpret_cast<IMAGE_NT_HEADERS32*>(ImageBase() + dos->e_lfanew);
}

const std::map<int, std::string> kExports = {
    {2, "kfDLLGetFileFmtNum"},
    {11, "kfPbmGetFormatInfo"}, {12, "kfPbmGetFileData"}, {14, "kfPbmShowDlgFileData"},
    {15, "kfPbmShowDlgSaveOption"}, {16, "kfPbmFileRead"}, {17, "kfPbmFileWrite"},
    {111, "kfPgmGetFormatInfo"}, {112, "kfPgmGetFileData"}, {114, "kfPgmShowDlgFileData"},
    {115, "kfPgmShowDlgSaveOption"}, {116, "kfPgmFileRead"}, {117, "kfPgmFileWrite"},
    {211, "kfPpmGetFormatInfo"}, {212, "kfPpmGetFileData"}, {214, "kfPpmShowDlgFileData"},
    {215, "kfPpmShowDlgSaveOption"}, {216, "kfPpmFileRead"}, {217, "kfPpmFileWrite"},
};

TEST_F(PeTest, IsA32BitDll) {
    IMAGE_NT_HEADERS32* nt = NtHeaders();
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
}

TEST_F(PeTest, ExportsTheNineteenFunctionsAtTheirOrdinals) {
    const IMAGE_DATA_DIRECTORY& entry =
        NtHeaders()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(entry.VirtualAddress, 0u);
    auto* directory = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(ImageBase() + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char*>(ImageBase() + directory->Name), "K32PNM.fio");
    EXPECT_EQ(directory->Base, 2u);
    EXPECT_EQ(directory->NumberOfFunctions, 216u);
    ASSERT_EQ(directory->NumberOfNames, 19u);

    auto* functions = reinterpret_cast<DWORD*>(ImageBase() + directory->AddressOfFunctions);
    auto* names = reinterpret_cast<DWORD*>(ImageBase() + directory->AddressOfNames);
    auto* nameOrdinals = reinterpret_cast<WORD*>(ImageBase() + directory->AddressOfNameOrdinals);
    std::map<int, std::string> have;
    for (DWORD i = 0; i < directory->NumberOfNames; ++i)
        have[nameOrdinals[i] + static_cast<int>(directory->Base)] =
            reinterpret_cast<const char*>(ImageBase() + names[i]);
    EXPECT_EQ(have, kExports);

    for (int ordinal = 2; ordinal <= 217; ++ordinal) {
        SCOPED_TRACE("ordinal " + std::to_string(ordinal));
        bool listed = kExports.count(ordinal) != 0;
        EXPECT_EQ(functions[ordinal - 2] != 0, listed);
        EXPECT_EQ(ProcByOrdinal(ordinal) != nullptr, listed);
    }
    EXPECT_EQ(ProcByOrdinal(13), nullptr);
    EXPECT_EQ(ProcByOrdinal(113), nullptr);
    EXPECT_EQ(ProcByOrdinal(213), nullptr);
    EXPECT_EQ(ProcByOrdinal(218), nullptr);
}

TEST_F(PeTest, ByNameAndByOrdinalAreTheSameFunctions) {
    HMODULE module = Module().instance;
    for (const auto& [ordinal, name] : kExports) {
        SCOPED_TRACE(name);
        void* byName = reinterpret_cast<void*>(GetProcAddress(module, name.c_str()));
        EXPECT_NE(byName, nullptr);
        EXPECT_EQ(byName, ProcByOrdinal(ordinal));
        // Undecorated although WINAPI.
        EXPECT_EQ(name.find('@'), std::string::npos);
    }
    EXPECT_EQ(reinterpret_cast<void*>(ProcByOrdinal(2)),
              reinterpret_cast<void*>(Module().GetFileFmtNum));
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Everything the module may import: the Windows functions its code calls, the
// memory and string functions the compiler calls, and the host libraries. All
// of them exist since Windows 95 and NT 4.0 (msvcrt.dll since Windows 95 OSR2).
const std::map<std::string, std::set<std::string>> kAllowedImports = {
    {"kernel32.dll", {"_llseek", "_lread", "_lwrite", "GetFileSize", "GetLastError", "GlobalAlloc",
                      "GlobalReAlloc", "GlobalLock", "GlobalUnlock", "GlobalFree", "GlobalSize", "GlobalFlags",
                      "GetPrivateProfileIntA", "WritePrivateProfileStringA", "GetCurrentDirectoryA",
                      "SetCurrentDirectoryA", "GetModuleFileNameA", "GetModuleHandleA",
                      "GetProcAddress"}},
    {"user32.dll", {"LoadStringA", "DialogBoxParamA", "EndDialog", "CheckRadioButton", "wsprintfA",
                    "GetDlgItem", "IsDlgButtonChecked", "SendMessageA", "GetWindowLongA",
                    "SetWindowLongA"}},
    {"gdi32.dll", {"CreateICA", "GetDeviceCaps", "DeleteDC", "CreatePalette"}},
    {"msvcrt.dll", {"_mbsrchr", "memcpy", "memmove", "memset", "memcmp", "strlen"}},
    {"k32comm.dll", {"c32SetDLLErrInfo", "k32GetKelvoIniFileName"}},
    {"kfioutil.dll", {"CheckFIOVersion", "kFioWinHelp", "kFioShowProperty"}},
};

TEST_F(PeTest, ImportsOnlyTheAllowedFunctions) {
    std::set<std::string> libraries;
    for (const ModuleImport& entry : ModuleImports()) {
        std::string library = Lower(entry.library);
        libraries.insert(library);
        EXPECT_FALSE(entry.name.empty()) << "imports " << library << " ordinal " << entry.ordinal;
        auto allowed = kAllowedImports.find(library);
        EXPECT_TRUE(allowed != kAllowedImports.end() && allowed->second.count(entry.name) != 0)
            << "imports " << library << " " << entry.name;
    }
    EXPECT_TRUE(libraries.count("k32comm.dll"));
    EXPECT_TRUE(libraries.count("kfioutil.dll"));
}

// Windows would refuse the module for an import that is not there; Wine binds
// a missing function to a stub that fails only when it is called.
TEST_F(PeTest, EveryImportIsThere) {
    for (const std::string& missing : MissingImports(ModuleImports())) ADD_FAILURE() << "missing " << missing;
}

// What .gnu_debuglink holds: the debug file's name, zeros to a multiple of
// four bytes, and the file's CRC-32.
struct DebugLink {
    std::string name;
    uint32_t crc;
};

DebugLink DebugLinkOf(const PeFile& module) {
    const PeSection* section = FindSection(module, ".gnu_debuglink");
    if (section == nullptr) return {"", 0};
    std::string contents = SectionContents(module, *section);
    DebugLink link{contents.c_str(), 0};
    size_t crcAt = (link.name.size() + 4) & ~size_t{3};
    if (crcAt + 4 <= contents.size()) std::memcpy(&link.crc, contents.data() + crcAt, 4);
    return link;
}

PeFile DebugFile() {
    return ReadPeFile(LoadedModuleDirectory() + DebugLinkOf(ReadPeFile(LoadedModulePath())).name);
}

// Attaching runs DllMain and nothing else: the entry point is DllMain itself,
// there is no TLS directory (whose callbacks would run first) and no start-up
// code's sections, and the constructor and destructor lists are empty.
TEST_F(PeTest, AttachRunsNothingButDllMain) {
    const IMAGE_OPTIONAL_HEADER32& optional = NtHeaders()->OptionalHeader;
    EXPECT_EQ(optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS].VirtualAddress, 0u);
    EXPECT_EQ(optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS].Size, 0u);
    PeFile module = ReadPeFile(LoadedModulePath());
    ASSERT_TRUE(module.valid);
    for (const char* name : {".tls", ".CRT", ".ctors", ".dtors"})
        EXPECT_EQ(FindSection(module, name), nullptr) << name;

    PeFile debug = DebugFile();
    ASSERT_TRUE(debug.valid);
    const PeSymbol* dllMain = FindSymbol(debug, "_DllMain@12");
    ASSERT_NE(dllMain, nullptr);
    EXPECT_EQ(optional.AddressOfEntryPoint, dllMain->rva);
    // The linker frames each list with -1 and 0; every word between is a
    // function that start-up code would have to call.
    for (const char* list : {"___CTOR_LIST__", "___DTOR_LIST__"}) {
        const PeSymbol* symbol = FindSymbol(debug, list);
        ASSERT_NE(symbol, nullptr) << list;
        const auto* words = reinterpret_cast<const DWORD*>(ImageBase() + symbol->rva);
        EXPECT_EQ(words[0], 0xFFFFFFFFu) << list;
        EXPECT_EQ(words[1], 0u) << list;
    }
}

// Windows 95 and NT 4.0 refuse an image that asks for a later version.
TEST_F(PeTest, AsksForWindowsFourZero) {
    const IMAGE_OPTIONAL_HEADER32& optional = NtHeaders()->OptionalHeader;
    EXPECT_EQ(optional.MajorOperatingSystemVersion, 4);
    EXPECT_EQ(optional.MinorOperatingSystemVersion, 0);
    EXPECT_EQ(optional.MajorSubsystemVersion, 4);
    EXPECT_EQ(optional.MinorSubsystemVersion, 0);
}

TEST_F(PeTest, KeepsRelocationsAslrAndDepAndNoTimeStamp) {
    IMAGE_NT_HEADERS32* nt = NtHeaders();
    EXPECT_TRUE(nt->OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(nt->OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_FALSE(nt->FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
    EXPECT_GT(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size, 0u);
    // A build's date would make every build's bytes differ.
    EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u);
    const IMAGE_DATA_DIRECTORY& exports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(exports.VirtualAddress, 0u);
    EXPECT_EQ(reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(ImageBase() + exports.VirtualAddress)->TimeDateStamp,
              0u);
}

TEST_F(PeTest, ShipsStrippedInAtMost48KiB) {
    PeFile module = ReadPeFile(LoadedModulePath());
    ASSERT_TRUE(module.valid);
    EXPECT_LE(module.bytes.size(), 48u * 1024);
    EXPECT_EQ(module.header.NumberOfSymbols, 0u);
    for (const PeSection& section : module.sections)
        EXPECT_NE(section.name.rfind(".debug", 0), 0u) << section.name;
}

// A crash address in the DLL resolves through the debug file that the DLL
// names: the file beside it, unchanged since it was split off, laid out alike.
TEST_F(PeTest, DebugLinkNamesTheDebugFileBesideIt) {
    PeFile module = ReadPeFile(LoadedModulePath());
    ASSERT_TRUE(module.valid);
    DebugLink link = DebugLinkOf(module);
    EXPECT_EQ(link.name, "K32PNM.fio.debug");
    PeFile debug = ReadPeFile(LoadedModuleDirectory() + link.name);
    ASSERT_TRUE(debug.valid);
    EXPECT_EQ(DebugLinkCrc(debug.bytes), link.crc);
    EXPECT_NE(FindSection(debug, ".debug_info"), nullptr);
    EXPECT_NE(FindSection(debug, ".debug_line"), nullptr);
    EXPECT_NE(FindSymbol(debug, "_kfPgmFileRead@24"), nullptr);

    EXPECT_EQ(debug.optional.ImageBase, module.optional.ImageBase);
    for (const PeSection& section : module.sections) {
        if (section.name == ".gnu_debuglink") continue;
        const PeSection* same = FindSection(debug, section.name);
        ASSERT_NE(same, nullptr) << section.name;
        EXPECT_EQ(same->header.VirtualAddress, section.header.VirtualAddress) << section.name;
        EXPECT_EQ(same->header.Misc.VirtualSize, section.header.Misc.VirtualSize) << section.name;
    }
}

TEST_F(PeTest, StringTableHoldsTheSixGermanStrings) {
    HINSTANCE instance = Module().instance;
    const std::pair<UINT, const char*> strings[] = {
        {101, "PBM"}, {103, "Portable Bitmap"}, {104, "PGM"},
        {105, "Portable Graymap"}, {106, "PPM"}, {107, "Portable Pixelmap"}};
    for (const auto& [id, text] : strings) {
        char buffer[64] = {};
        EXPECT_EQ(LoadStringA(instance, id, buffer, sizeof buffer), static_cast<int>(std::strlen(text)));
        EXPECT_STREQ(buffer, text);
    }
    char buffer[64] = "untouched";
    EXPECT_EQ(LoadStringA(instance, 102, buffer, sizeof buffer), 0);
    // Strings 101 to 111 live in block 7 of the string table, in German only.
    const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    EXPECT_NE(FindResourceExA(instance, RT_STRING, MAKEINTRESOURCEA(7), german), nullptr);
    EXPECT_EQ(FindResourceExA(instance, RT_STRING, MAKEINTRESOURCEA(7),
                              MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), nullptr);
}

std::string VersionString(const std::vector<BYTE>& info, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || value == nullptr) return "<none>";
    return static_cast<const char*>(value);
}

TEST_F(PeTest, VersionRecordDescribesTheModule) {
    HINSTANCE instance = Module().instance;
    EXPECT_NE(FindResourceExA(instance, RT_VERSION, MAKEINTRESOURCEA(1),
                              MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)), nullptr);
    char path[MAX_PATH];
    GetModuleFileNameA(instance, path, sizeof path);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

    EXPECT_EQ(VersionString(info, "FileDescription"), "PNM File I/O");
    EXPECT_EQ(VersionString(info, "InternalName"), "K32PNM");
    EXPECT_EQ(VersionString(info, "OriginalFilename"), "K32PNM.FIO");
    EXPECT_EQ(VersionString(info, "FileVersion"), "7.0.0.0");
    EXPECT_EQ(VersionString(info, "ProductVersion"), "7.0.0.0");
    EXPECT_EQ(VersionString(info, "Comments"), "");
    for (const char* reserved : {"Reserved1", "Reserved2", "Reserved3", "Reserved4"})
        EXPECT_EQ(VersionString(info, reserved), std::string(160, ' ')) << reserved;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00070000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00070000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x409);
    EXPECT_EQ(translation[1], 1200);
}

TEST_F(PeTest, OnlyProcessAttachSetsTheInstance) {
    // The loader's entry point with a thread notification and another handle:
    // the module keeps the instance it got at process attach.
    auto entry = reinterpret_cast<BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>(
        ImageBase() + NtHeaders()->OptionalHeader.AddressOfEntryPoint);
    EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(0x1000), DLL_THREAD_ATTACH, nullptr), TRUE);
    EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(0x1000), DLL_THREAD_DETACH, nullptr), TRUE);
    HGLOBAL info = Exports(FMT_PBM).GetFormatInfo();
    std::vector<HostCall> checks = HostCalls(HOST_CHECK_VERSION);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].args[0], reinterpret_cast<LONG_PTR>(Module().instance));
    FreeHostRecord(info);
}

}  // namespace
