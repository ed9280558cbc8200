#include "files.h"

#include <vector>

#include "text.h"
#include "windows_error.h"

namespace {

constexpr DWORD kCopyChunk = 1u << 16;

HFILE AsHfile(HANDLE handle) { return static_cast<HFILE>(reinterpret_cast<INT_PTR>(handle)); }

std::wstring TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : L".";
}

// The folder of a path as typed, "." for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

// A new, empty file in the folder, opened for reading and writing.
bool CreateTemporary(const std::wstring& folder, DWORD flags, std::wstring& name, HANDLE& handle,
                     DWORD& error) {
    wchar_t path[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), L"pnm", 0, path) == 0) {
        error = GetLastError();
        return false;
    }
    name = path;
    handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return true;
    error = GetLastError();
    DeleteFileW(path);
    name.clear();
    return false;
}

// The path of an open file with every link resolved; `typed` when there is none.
std::wstring FinalPath(HANDLE file, const std::wstring& typed) {
    wchar_t path[MAX_PATH + 8];
    DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH + 8, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH + 8) return typed;
    std::wstring final(path, length);
    if (final.compare(0, 4, L"\\\\?\\") == 0) final.erase(0, 4);
    return final;
}

bool CopyStandardInput(HANDLE to, Failure& failure) {
    HANDLE from = GetStdHandle(STD_INPUT_HANDLE);
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(from, buffer.data(), kCopyChunk, &count, nullptr)) {
            DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            failure.message = "cannot read standard input: " + WindowsErrorText(error);
            return false;
        }
        if (count == 0) break;
        if (!WriteAll(to, buffer.data(), count)) {
            failure.message = "cannot keep standard input in a temporary file: " +
                              WindowsErrorText(GetLastError());
            return false;
        }
    }
    SetFilePointer(to, 0, nullptr, FILE_BEGIN);
    return true;
}

bool CopyToStandardOutput(HANDLE from, Failure& failure) {
    HANDLE to = GetStdHandle(STD_OUTPUT_HANDLE);
    SetFilePointer(from, 0, nullptr, FILE_BEGIN);
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(from, buffer.data(), kCopyChunk, &count, nullptr)) {
            failure.message = "cannot read the temporary file back: " +
                              WindowsErrorText(GetLastError());
            return false;
        }
        if (count == 0) return true;
        if (!WriteAll(to, buffer.data(), count)) {
            failure.message = "cannot write to standard output: " +
                              WindowsErrorText(GetLastError());
            return false;
        }
    }
}

}  // namespace

bool OpenInput(const std::string& path, HFILE& file, Failure& failure) {
    if (IsStandardStream(path)) {
        std::wstring name;
        HANDLE handle = INVALID_HANDLE_VALUE;
        DWORD error = 0;
        if (!CreateTemporary(TemporaryFolder(), FILE_FLAG_DELETE_ON_CLOSE, name, handle, error)) {
            failure.message = "cannot make a temporary file for standard input: " +
                              WindowsErrorText(error);
            return false;
        }
        if (!CopyStandardInput(handle, failure)) {
            CloseHandle(handle);
            return false;
        }
        file = AsHfile(handle);
        return true;
    }
    // Others may read the file meanwhile, not change it.
    HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure.message = "cannot open the file: " + WindowsErrorText(GetLastError());
        return false;
    }
    file = AsHfile(handle);
    return true;
}

OutputFile::~OutputFile() { DiscardOutput(*this); }

bool CreateOutput(const std::string& path, OutputFile& output, Failure& failure) {
    output.path = path;
    DWORD error = 0;
    if (IsStandardStream(path)) {
        output.toStandardOutput = true;
        output.stream = true;
        if (CreateTemporary(TemporaryFolder(), FILE_FLAG_DELETE_ON_CLOSE, output.temporary,
                            output.handle, error)) {
            return true;
        }
        failure.message = "cannot make a temporary file for standard output: " +
                          WindowsErrorText(error);
        return false;
    }
    std::wstring wide = Wide(path);
    // Opening for no access neither blocks on a pipe nor conflicts with readers.
    HANDLE probe = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                               FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        DWORD type = GetFileType(probe);
        BY_HANDLE_FILE_INFORMATION information{};
        bool folder = GetFileInformationByHandle(probe, &information) &&
                      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A link stays: the file it leads to is replaced.
        if (type == FILE_TYPE_DISK && !folder) wide = FinalPath(probe, wide);
        CloseHandle(probe);
        if (folder) {
            failure.message = "this is a folder, not a file";
            return false;
        }
        if (type != FILE_TYPE_DISK) {
            output.stream = true;
            output.handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (output.handle != INVALID_HANDLE_VALUE) return true;
            failure.message = "cannot open it for writing: " + WindowsErrorText(GetLastError());
            return false;
        }
    }
    std::wstring folder = FolderOf(wide);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        failure.message = "cannot create the file: " + WindowsErrorText(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!CreateTemporary(folder, 0, output.temporary, output.handle, error)) {
        failure.message = "cannot create the file: " + WindowsErrorText(error);
        return false;
    }
    output.target = wide;
    return true;
}

bool CommitOutput(OutputFile& output, Failure& failure) {
    bool done = true;
    if (output.toStandardOutput) done = CopyToStandardOutput(output.handle, failure);
    if (output.handle != INVALID_HANDLE_VALUE) CloseHandle(output.handle);
    output.handle = INVALID_HANDLE_VALUE;
    if (!output.target.empty() &&
        !MoveFileExW(output.temporary.c_str(), output.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DWORD error = GetLastError();
        failure.message = "cannot put the new file in place: " + WindowsErrorText(error) +
                          "; the old file is kept";
        done = false;
    }
    if (!done && !output.target.empty()) DeleteFileW(output.temporary.c_str());
    output.temporary.clear();
    output.target.clear();
    return done;
}

void DiscardOutput(OutputFile& output) {
    if (output.handle != INVALID_HANDLE_VALUE) CloseHandle(output.handle);
    output.handle = INVALID_HANDLE_VALUE;
    // Temporary files for standard output vanish on close.
    if (!output.target.empty()) DeleteFileW(output.temporary.c_str());
    output.temporary.clear();
    output.target.clear();
}
