// The Linux kernel's file calls, made by the host itself under Wine. Wine's
// own paths cannot name every Unix file (a backslash in a name, the Windows
// device names), and Wine's server opens a path in its own process, with its
// own descriptors and umask. The host's commands take Unix names, so the host
// opens, stats, renames and deletes files with the kernel's calls in its own
// process, like any Unix program, and hands the open descriptor to Wine for
// a handle. Results are >= 0, or a negative errno value.
#ifndef PNMHOST_UNIX_SYSTEM_H
#define PNMHOST_UNIX_SYSTEM_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace unix_system {

// open(2) flags and file types, as the i386 kernel takes them.
constexpr int kReadOnly = 0;
constexpr int kWriteOnly = 01;
constexpr int kReadWrite = 02;
constexpr int kCreate = 0100;
constexpr int kExclusive = 0200;
constexpr int kNoTerminal = 0400;
constexpr int kNonBlocking = 04000;
constexpr int kNoFollow = 0400000;
constexpr int kPathOnly = 010000000;

constexpr int kInterrupted = -4;   // EINTR
constexpr int kNoSuchFile = -2;    // ENOENT
constexpr int kFileExists = -17;   // EEXIST
constexpr int kIsFolder = -21;     // EISDIR
constexpr int kInvalid = -22;      // EINVAL
constexpr int kOutOfRange = -34;   // ERANGE
constexpr int kNoAttribute = -61;  // ENODATA
constexpr int kNotSupported = -95; // EOPNOTSUPP

// The signals that end a command, as a terminal and a system send them.
constexpr int kHangUpSignal = 1;     // SIGHUP
constexpr int kInterruptSignal = 2;  // SIGINT
constexpr int kTerminateSignal = 15; // SIGTERM
constexpr int kEndingSignals[] = {kHangUpSignal, kInterruptSignal, kTerminateSignal};

enum class FileType { Regular, Folder, Fifo, CharacterDevice, BlockDevice, Socket, Link, Other };

struct FileStatus {
    FileType type = FileType::Other;
    uint32_t mode = 0;  // the permission bits, 07777
    uint32_t owner = 0;
    uint32_t group = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// True under Wine on Linux, where the host can make these calls.
bool Available();

int Open(const std::string& path, int flags, uint32_t mode);
// A file without a name in the folder (O_TMPFILE), open for reading and
// writing; -95 (or -21, -22 from older kernels) where the file system or the
// kernel has none.
int OpenUnnamed(const std::string& folder, uint32_t mode);
// Gives a file that has no name, or another, this name (linkat).
int Link(int fd, const std::string& name);
int Close(int fd);
int Duplicate(int fd);
int Read(int fd, void* buffer, uint32_t size);
// Reads at an offset, leaving the descriptor's own offset as it is.
int ReadAt(int fd, void* buffer, uint32_t size, uint64_t offset);
int Write(int fd, const void* bytes, uint32_t size);
int Status(int fd, FileStatus& status);
// follow = false: the status of a link itself.
int PathStatus(const std::string& path, bool follow, FileStatus& status);
// Whether the caller may write the file (access(2) with W_OK).
int MayWrite(const std::string& path);
int ChangeMode(int fd, uint32_t mode);
int ChangeOwner(int fd, uint32_t owner, uint32_t group);
int Rename(const std::string& from, const std::string& to);
int Remove(const std::string& path);
// The same for a signal handler: no memory is taken.
int Remove(const char* path);
// Extended attributes, the ACL (system.posix_acl_access) among them.
int ListAttributes(const std::string& path, std::vector<std::string>& names);
int GetAttribute(const std::string& path, const char* name, std::string& value);
int SetAttribute(int fd, const char* name, const std::string& value);
int RemoveAttribute(int fd, const char* name);
// The path a descriptor was opened by, every link resolved.
int PathOf(int fd, std::string& path);
uint32_t ProcessId();

// True when the descriptor is open and came from the program that started
// this one: Wine's own descriptors are all close-on-exec, inherited ones not.
bool Inherited(int fd);

// A Wine handle for the descriptor; the descriptor stays the caller's to close.
HANDLE HandleOf(int fd, DWORD access);

// A write past the file-size limit (ulimit -f) fails with EFBIG instead of
// ending the process.
void IgnoreFileSizeLimitSignal();

// Wine's own handlers would turn SIGINT into a console event whose default
// ends the process with 0, and leave the others to end it at once. `handler`
// gets each of kEndingSignals, on whatever thread the kernel picks, with all
// of them blocked; it may only make these calls and touch plain memory.
typedef void(CDECL* SignalHandler)(int signal);
void CatchEndingSignals(SignalHandler handler);

// Ends the process by the signal, as its default action does, so that the
// caller's shell sees 128 + signal.
void EndBy(int signal);

// The command line as the kernel passed it, byte for byte, an entry an
// argument. False when unavailable.
bool CommandLine(std::vector<std::string>& arguments);

// The value of a variable of the environment the process started with, byte
// for byte, whatever the locale; false when it is not set.
bool StartingEnvironment(const std::string& name, std::string& value);

// chdir(2).
int ChangeFolder(const std::string& path);

// "file not found (errno 2)" for -2.
std::string ErrorText(int result);

// The Unix path of a Windows path, for people to read; the Windows path when
// Wine cannot say.
std::string UnixPathOf(const std::string& windowsPath);

}  // namespace unix_system

#endif
