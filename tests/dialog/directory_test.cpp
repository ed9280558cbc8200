// While the dialog is shown the process's current directory is the module's
// own; afterwards it is the caller's again, however the dialog ended.
#include <mbctype.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/dialog_fixture.h"
#include "harness/win32/import_table.h"
#include "resource_ids.h"

namespace {

class DirectoryTest : public DialogTest {};

struct LeaveCase {
    const char* name;
    FormatId id;
    int button;
    LONG wantResult;
};

const LeaveCase kLeaveCases[] = {
    {"PBM, OK", FMT_PBM, IDC_OK, 1},
    {"PGM, Cancel", FMT_PGM, IDC_CANCEL, 0},
    {"PPM, OK", FMT_PPM, IDC_OK, 1},
};

std::ostream& operator<<(std::ostream& out, const LeaveCase& c) { return out << c.name; }

class DirectoryOnLeaving : public DirectoryTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(DirectoryOnLeaving, IsTheModulesWhileShownAndTheCallersAfter) {
    const LeaveCase& c = GetParam();
    HGLOBAL record = OwnRecord(c.id, 0);
    std::string during;
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        during = CurrentDirectory();
        user.Click(c.button);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(outcome.result, c.wantResult);
    // K32PNM.fio lies beside the test program.
    EXPECT_EQ(during, ProgramDirectory());
    EXPECT_EQ(CurrentDirectory(), startDirectory_);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryOnLeaving, testing::ValuesIn(kLeaveCases), ByCaseName());

// The module path as GetModuleFileNameA gives it, replaced for the module only.
struct ModulePathFake {
    static std::string path;
    static HMODULE askedFor;
    static DWORD askedSize;
    static DWORD WINAPI GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
        askedFor = module;
        askedSize = size;
        std::strncpy(buffer, path.c_str(), size);
        return static_cast<DWORD>(path.size());
    }
};
std::string ModulePathFake::path;
HMODULE ModulePathFake::askedFor;
DWORD ModulePathFake::askedSize;

struct PathCase {
    const char* name;
    std::string modulePath;  // relative to the start directory, "\\" first
    int codePage;            // multibyte code page of the run-time library
    std::string wantDuring;  // relative to the start directory
};

// In code page 932 the bytes 0x95 0x5C are one character whose second byte is a backslash.
const PathCase kPathCases[] = {
    {"directory part", "\\sub\\K32PNM.fio", _MB_CP_ANSI, "\\sub"},
    {"no directory part: left as it is", "K32PNM.fio", _MB_CP_ANSI, ""},
    {"double-byte character ending in 0x5C", "\\sub\\\x95\x5C.fio", 932, "\\sub"},
};

TEST_F(DirectoryTest, CutsTheModulePathAtItsLastBackslashCharacter) {
    CreateDirectoryA((startDirectory_ + "\\sub").c_str(), nullptr);
    // So that a module handing the whole path on would switch to it.
    CreateDirectoryA((startDirectory_ + "\\K32PNM.fio").c_str(), nullptr);
    ImportOverride fake("GetModuleFileNameA",
                        reinterpret_cast<void*>(ModulePathFake::GetModuleFileName));
    ASSERT_TRUE(fake.found()) << "K32PNM.fio does not import GetModuleFileNameA";
    const int codePage = _getmbcp();
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.name);
        ModulePathFake::path =
            c.modulePath[0] == '\\' ? startDirectory_ + c.modulePath : c.modulePath;
        ModulePathFake::askedFor = nullptr;
        ASSERT_EQ(_setmbcp(c.codePage), 0) << "code page " << c.codePage;
        HGLOBAL record = OwnRecord(FMT_PGM, 0);
        std::string during;
        SessionOutcome outcome = RunSaveOptions(FMT_PGM, record, [&](DialogUser& user) {
            during = CurrentDirectory();
            user.Click(IDC_CANCEL);
        });
        _setmbcp(codePage);
        ExpectCleanSession(outcome, record);
        EXPECT_EQ(ModulePathFake::askedFor, Module().instance);
        EXPECT_EQ(ModulePathFake::askedSize, 260u);
        EXPECT_EQ(during, startDirectory_ + c.wantDuring);
        EXPECT_EQ(CurrentDirectory(), startDirectory_);
        FreeHostRecord(record);
    }
    RemoveDirectoryA((startDirectory_ + "\\sub").c_str());
    RemoveDirectoryA((startDirectory_ + "\\K32PNM.fio").c_str());
}

// A module at a drive's root: its directory is the root, "X:\\", not "X:", which
// would name the drive's current directory.
TEST_F(DirectoryTest, ModuleAtADriveRootKeepsTheBackslash) {
    ImportOverride fake("GetModuleFileNameA",
                        reinterpret_cast<void*>(ModulePathFake::GetModuleFileName));
    ASSERT_TRUE(fake.found()) << "K32PNM.fio does not import GetModuleFileNameA";
    const std::string root = startDirectory_.substr(0, 2) + "\\";
    ASSERT_GT(startDirectory_.size(), root.size()) << "the test needs to start below the root";
    ModulePathFake::path = root + "K32PNM.fio";
    HGLOBAL record = OwnRecord(FMT_PBM, 0);
    std::string during;
    SessionOutcome outcome = RunSaveOptions(FMT_PBM, record, [&](DialogUser& user) {
        during = CurrentDirectory();
        user.Click(IDC_CANCEL);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(during, root);
    EXPECT_EQ(CurrentDirectory(), startDirectory_);
    FreeHostRecord(record);
}

// GetCurrentDirectoryA as the module sees it, and every directory it makes current.
struct DirectoryCallsFake {
    enum Answer { REAL, FAILS, FAILS_AFTER_WRITING, TOO_LONG };
    static Answer answer;
    static std::string stale;
    static void* realGet;
    static void* realSet;
    static std::vector<std::string> made;
    static DWORD WINAPI GetCurrentDirectory(DWORD size, LPSTR buffer) {
        switch (answer) {
        case REAL:
            return reinterpret_cast<DWORD(WINAPI*)(DWORD, LPSTR)>(realGet)(size, buffer);
        case FAILS:
            return 0;
        case FAILS_AFTER_WRITING:
            std::strncpy(buffer, stale.c_str(), size);
            return 0;
        case TOO_LONG:
            return size + 40;  // the size the path needs; nothing is written
        }
        return 0;
    }
    static BOOL WINAPI SetCurrentDirectory(LPCSTR path) {
        made.push_back(path);
        return reinterpret_cast<BOOL(WINAPI*)(LPCSTR)>(realSet)(path);
    }
};
DirectoryCallsFake::Answer DirectoryCallsFake::answer;
std::string DirectoryCallsFake::stale;
void* DirectoryCallsFake::realGet;
void* DirectoryCallsFake::realSet;
std::vector<std::string> DirectoryCallsFake::made;

struct SaveCase {
    const char* name;
    DirectoryCallsFake::Answer answer;
    bool wantSaved;
};

// The dialog switches to the module's directory only when it could save the
// caller's, which it then makes current again; otherwise it runs in the
// caller's directory. Either way the caller's is current afterwards.
TEST_F(DirectoryTest, SwitchesOnlyWhenItSavedTheCallersDirectory) {
    ImportOverride get("GetCurrentDirectoryA",
                       reinterpret_cast<void*>(DirectoryCallsFake::GetCurrentDirectory));
    ImportOverride set("SetCurrentDirectoryA",
                       reinterpret_cast<void*>(DirectoryCallsFake::SetCurrentDirectory));
    ASSERT_TRUE(get.found() && set.found());
    DirectoryCallsFake::realGet = get.original();
    DirectoryCallsFake::realSet = set.original();
    const std::string stale = startDirectory_ + "\\stale";
    CreateDirectoryA(stale.c_str(), nullptr);
    DirectoryCallsFake::stale = stale;
    const SaveCase cases[] = {
        {"saved", DirectoryCallsFake::REAL, true},
        {"GetCurrentDirectoryA fails", DirectoryCallsFake::FAILS, false},
        {"GetCurrentDirectoryA fails after writing", DirectoryCallsFake::FAILS_AFTER_WRITING, false},
        {"the current directory is longer than the buffer", DirectoryCallsFake::TOO_LONG, false},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrentDirectoryA(startDirectory_.c_str());
        DirectoryCallsFake::answer = c.answer;
        DirectoryCallsFake::made.clear();
        HGLOBAL record = OwnRecord(FMT_PGM, 0);
        std::string during;
        SessionOutcome outcome = RunSaveOptions(FMT_PGM, record, [&](DialogUser& user) {
            during = CurrentDirectory();
            user.Click(IDC_CANCEL);
        });
        ExpectCleanSession(outcome, record);
        std::vector<std::string> want;
        if (c.wantSaved) want = {ProgramDirectory(), startDirectory_};
        EXPECT_EQ(DirectoryCallsFake::made, want);
        EXPECT_EQ(during, c.wantSaved ? ProgramDirectory() : startDirectory_);
        EXPECT_EQ(CurrentDirectory(), startDirectory_);
        FreeHostRecord(record);
    }
    SetCurrentDirectoryA(startDirectory_.c_str());
    RemoveDirectoryA(stale.c_str());
}

}  // namespace
