// Files for the tests, opened as the host opens them: HFILE handles.
#include <cstdio>
#include <cstdlib>

#include "harness/harness.h"

std::string TempDirectory() {
    static const std::string directory = [] {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        std::string path = std::string(base) + "k32pnm-tests-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path.c_str(), nullptr);
        return path;
    }();
    return directory;
}

std::string SourcePath(const std::string& relative) {
    // Wine shows the Unix root as drive Z:.
    std::string path = std::string("Z:") + K32PNM_SOURCE_DIR + "/" + relative;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TempFile::TempFile(const std::string& bytes) {
    char name[MAX_PATH];
    GetTempFileNameA(TempDirectory().c_str(), "pnm", 0, name);
    path_ = name;
    WriteWholeFile(path_, bytes);
}

TempFile::~TempFile() {
    Close();
    DeleteFileA(path_.c_str());
}

HFILE TempFile::OpenRead() {
    Close();
    handle_ = _lopen(path_.c_str(), OF_READ);
    return handle_;
}

HFILE TempFile::OpenReadWrite() {
    Close();
    handle_ = _lopen(path_.c_str(), OF_READWRITE);
    writable_ = handle_ != HFILE_ERROR;
    return handle_;
}

HFILE TempFile::Rewrite(const std::string& bytes) {
    if (!writable_) OpenReadWrite();
    // An HFILE is the file's handle.
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle_));
    DWORD written = 0;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) != 0 ||
        !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !SetEndOfFile(file) ||
        SetFilePointer(file, 0, nullptr, FILE_BEGIN) != 0) {
        ADD_FAILURE() << "cannot rewrite " << path_ << ": " << GetLastError();
    }
    return handle_;
}

bool TempFile::Extend(uint64_t size) {
    Close();
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool grown = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return grown;
}

void TempFile::Close() {
    if (handle_ != HFILE_ERROR) _lclose(handle_);
    handle_ = HFILE_ERROR;
    writable_ = false;
}

std::string TempFile::Bytes() const { return ReadWholeFile(path_); }

PipeFile::PipeFile(const std::string& bytes) {
    HANDLE reader;
    HANDLE writer;
    if (!CreatePipe(&reader, &writer, nullptr, 65536)) {
        ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
        return;
    }
    DWORD written = 0;
    if (!WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        ADD_FAILURE() << "the pipe takes " << written << " of " << bytes.size() << " bytes";
    }
    CloseHandle(writer);
    // An HFILE is the file's handle.
    handle_ = static_cast<HFILE>(reinterpret_cast<INT_PTR>(reader));
}

PipeFile::~PipeFile() {
    if (handle_ != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle_)));
}
