// What the host's loader sees of K32PNM.fio: the export directory, the
// imported DLLs, the resources and the entry point.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "harness/harness.h"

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

TEST_F(PeTest, ImportsOnlySystemAndHostLibraries) {
    const std::set<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll",
                                           "msvcrt.dll", "k32comm.dll", "kfioutil.dll"};
    const IMAGE_DATA_DIRECTORY& entry =
        NtHeaders()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(ImageBase() + entry.VirtualAddress);
    std::set<std::string> imported;
    for (; descriptor->Name != 0; ++descriptor) {
        std::string name = reinterpret_cast<const char*>(ImageBase() + descriptor->Name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        imported.insert(name);
    }
    for (const std::string& name : imported) EXPECT_TRUE(allowed.count(name)) << "imports " << name;
    EXPECT_TRUE(imported.count("k32comm.dll"));
    EXPECT_TRUE(imported.count("kfioutil.dll"));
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
