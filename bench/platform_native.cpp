// Linux: an HFILE is a file descriptor, as in the module's POSIX layer.
#include "platform.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace bench {

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in KiB; -1 when missing.
long StatusKiB(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0) {
            kib = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

// Sets the high-water mark back to the resident size of this moment.
bool ResetHighWaterMark() {
    int refs = open("/proc/self/clear_refs", O_WRONLY);
    if (refs < 0) return false;
    bool reset = write(refs, "5", 1) == 1;
    close(refs);
    return reset;
}

}  // namespace

HFILE OpenForRead(const std::string& path) { return open(path.c_str(), O_RDONLY); }

HFILE CreateForWrite(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
}

void CloseFile(HFILE file) { close(file); }

long ReadOnce(HFILE file, void* buffer, size_t bytes) {
    return static_cast<long>(read(file, buffer, bytes));
}

bool SeekTo(HFILE file, long offset) { return lseek(file, offset, SEEK_SET) == offset; }

long WriteOnce(HFILE file, const void* buffer, size_t bytes) {
    return static_cast<long>(write(file, buffer, bytes));
}

// The operation runs on a thread of its own, which waits until the mark is
// reset: the part of its stack that the operation uses is new memory, and
// glibc gives a process's first thread its own malloc arena at its first
// allocation, so nothing the operation allocates is already resident and
// every page it touches counts. Freed heap is kept resident (no trimming) and
// a large block that goes back with munmap raises the mark as it goes, so the
// mark read at the end holds the peak. The code pages that the operation
// touches for the first time count as well.
bool ResidentGrowthKiB(const std::function<bool()>& operation, long& kib) {
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
    std::promise<void> start;
    std::future<void> started = start.get_future();
    bool ok = false;
    std::thread worker([&operation, &ok, &started] {
        started.wait();
        ok = operation();
    });
    const bool reset = ResetHighWaterMark();
    const long before = StatusKiB("VmRSS:");
    start.set_value();
    worker.join();
    const long peak = StatusKiB("VmHWM:");
    if (!reset || before < 0 || peak < 0 || !ok) return false;
    kib = peak - before;
    return true;
}

bool TimeProcess(const std::vector<std::string>& command, double& seconds, std::string& output) {
    std::vector<std::string> copies = command;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    output.clear();
    char buffer[256];
    ssize_t got;
    while (child > 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The child's standard output comes back through a pipe; its standard error
// stays the benchmark's, so a child that fails says why.
bool RunSelfForNumber(const std::vector<std::string>& arguments, long& number) {
    std::vector<char*> argv;
    std::string program = "/proc/self/exe";
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[64];
    ssize_t got;
    while (child > 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty()) return false;
    number = std::strtol(output.c_str(), nullptr, 10);
    return true;
}

}  // namespace bench
