// Test files in the native build: HFILE handles are POSIX descriptors, and the
// temporary files live in one directory per test process, removed at its end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

struct ProcessDirectory {
    std::string path;

    ProcessDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/k32pnm-tests-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
        }
        path = name.data();
    }
    ~ProcessDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

HFILE Open(const std::string& path, int mode) {
    int descriptor = open(path.c_str(), mode);
    if (descriptor < 0) {
        ADD_FAILURE() << "open " << path << ": " << std::strerror(errno);
        return HFILE_ERROR;
    }
    return descriptor;
}

}  // namespace

std::string TempDirectory() {
    static ProcessDirectory directory;
    return directory.path;
}

std::string SourcePath(const std::string& relative) {
    return std::string(K32PNM_SOURCE_DIR) + "/" + relative;
}

TempFile::TempFile(const std::string& bytes) {
    std::string pattern = TempDirectory() + "/fileXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        ADD_FAILURE() << "mkstemp " << pattern << ": " << std::strerror(errno);
        return;
    }
    close(descriptor);
    path_ = name.data();
    WriteWholeFile(path_, bytes);
}

TempFile::~TempFile() {
    Close();
    if (!path_.empty()) unlink(path_.c_str());
}

HFILE TempFile::OpenRead() {
    Close();
    handle_ = Open(path_, O_RDONLY);
    return handle_;
}

HFILE TempFile::OpenReadWrite() {
    Close();
    handle_ = Open(path_, O_RDWR);
    writable_ = handle_ != HFILE_ERROR;
    return handle_;
}

HFILE TempFile::Rewrite(const std::string& bytes) {
    if (!writable_) OpenReadWrite();
    if (pwrite(handle_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ftruncate(handle_, static_cast<off_t>(bytes.size())) != 0 || lseek(handle_, 0, SEEK_SET) != 0) {
        ADD_FAILURE() << "cannot rewrite " << path_ << ": " << std::strerror(errno);
    }
    return handle_;
}

bool TempFile::Extend(uint64_t size) {
    Close();
    return truncate(path_.c_str(), static_cast<off_t>(size)) == 0;
}

void TempFile::Close() {
    if (handle_ != HFILE_ERROR) close(handle_);
    handle_ = HFILE_ERROR;
    writable_ = false;
}

std::string TempFile::Bytes() const { return ReadWholeFile(path_); }

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

// A named pipe, since that is what a host could be handed for a path.
PipeFile::PipeFile(const std::string& bytes) {
    std::string path = TempDirectory() + "/fifo";
    unlink(path.c_str());
    if (mkfifo(path.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo " << path << ": " << std::strerror(errno);
        return;
    }
    // Opening the reading end first without waiting lets the writer open at once.
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int writer = reader >= 0 ? open(path.c_str(), O_WRONLY) : -1;
    unlink(path.c_str());
    if (writer < 0) {
        ADD_FAILURE() << "open " << path << ": " << std::strerror(errno);
        if (reader >= 0) close(reader);
        return;
    }
    ssize_t written = write(writer, bytes.data(), bytes.size());
    if (written != static_cast<ssize_t>(bytes.size())) {
        ADD_FAILURE() << "the pipe takes " << written << " of " << bytes.size() << " bytes";
    }
    close(writer);
    fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    handle_ = reader;
}

PipeFile::~PipeFile() {
    if (handle_ != HFILE_ERROR) close(handle_);
}
