/*
 * Makes Linux system calls straight from a 32-bit Windows process, by the i386 interrupt, and
 * reads what /proc tells about the process. The wrappers go through Call or Call5 and hand back
 * the kernel's own result, so a failure arrives as a negative errno value and no errno variable is
 * involved. The few functions that need Wine's help look its exports up at run time. Available has
 * to be true before the rest is used, since the call numbers mean nothing elsewhere. The signal
 * functions install actions with the kernel directly, which is why they bring their own return
 * code for handlers.
 */
#include "system/unix_system.h"

#include <cstdlib>
#include <cstring>

#include "console/text.h"

namespace unix_system {

namespace {

// i386 system call numbers.
enum Call : long {
    kRead = 3, kWrite = 4, kOpen = 5, kClose = 6, kUnlink = 10, kChdir = 12, kGetPid = 20,
    kAccess = 33, kKill = 37, kRename = 38, kDup = 41, kReadLink = 85, kFchmod = 94,
    kSigReturn = 173, kRtSigAction = 174, kRtSigProcMask = 175, kPread64 = 180,
    kFchown32 = 207, kFsetxattr = 228, kGetxattr = 229, kListxattr = 232,
    kFremovexattr = 237, kExitGroup = 252, kLinkat = 303, kStatx = 383,
};

constexpr int kLargeFile = 0100000;
constexpr int kCloseOnExec = 02000000;
constexpr int kUnnamedFile = 020200000;  // O_TMPFILE, which includes O_DIRECTORY
constexpr long kFollowLink = 0x400;      // AT_SYMLINK_FOLLOW
constexpr long kCurrentFolder = -100;  // AT_FDCWD
constexpr long kNoFollowLink = 0x100;  // AT_SYMLINK_NOFOLLOW
constexpr long kEmptyPath = 0x1000;    // AT_EMPTY_PATH
constexpr long kBasicStats = 0x7ff;    // STATX_BASIC_STATS
constexpr long kWriteAccess = 2;       // W_OK
constexpr long kFileSizeSignal = 25;   // SIGXFSZ
constexpr long kDefaultAction = 0;     // SIG_DFL
constexpr long kIgnore = 1;            // SIG_IGN
constexpr long kRestart = 0x10000000;  // SA_RESTART
constexpr long kHasRestorer = 0x04000000;  // SA_RESTORER
constexpr long kSignalInfo = 4;        // SA_SIGINFO: the frame that rt_sigreturn takes
constexpr long kUnblock = 1;           // SIG_UNBLOCK

// The i386 convention: the number goes in eax, the arguments in ebx, ecx, edx, esi and edi, and
// the result comes back in eax. The "memory" clobber tells the compiler that the kernel may read
// or fill buffers it only sees as numbers; without it, stores before the call or loads after it
// could be moved or dropped.
long Call5(long number, long a, long b, long c, long d, long e) {
    long result;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                 : "memory");
    return result;
}

long Call(long number, long a = 0, long b = 0, long c = 0) { return Call5(number, a, b, c, 0, 0); }

// The number is a pointer into `path`, good only while that string lives unchanged, so it is taken
// within the call that uses it.
long Text(const std::string& path) { return reinterpret_cast<long>(path.c_str()); }

// struct statx, whose fields lie at their natural alignment.
struct Statx {
    uint32_t mask;
    uint32_t blockSize;
    uint64_t attributes;
    uint32_t links;
    uint32_t owner;
    uint32_t group;
    uint16_t mode;
    uint16_t spare0;
    uint64_t inode;
    uint64_t size;
    uint64_t blocks;
    uint64_t attributesMask;
    uint8_t times[64];
    uint32_t deviceMajorOfFile;
    uint32_t deviceMinorOfFile;
    uint32_t deviceMajor;
    uint32_t deviceMinor;
    uint8_t spare[112];
};
// The kernel fills the whole structure, so a shorter one would let it write past StatusAt's
// buffer.
static_assert(sizeof(Statx) == 256, "struct statx is 256 bytes");

FileType TypeOf(uint16_t mode) {
    // The top bits of the mode hold the type and the rest the permissions: 0100644 & 0170000 is
    // 0100000, a regular file.
    switch (mode & 0170000) {
        case 0100000: return FileType::Regular;
        case 0040000: return FileType::Folder;
        case 0010000: return FileType::Fifo;
        case 0020000: return FileType::CharacterDevice;
        case 0060000: return FileType::BlockDevice;
        case 0140000: return FileType::Socket;
        case 0120000: return FileType::Link;
    }
    return FileType::Other;
}

// Serves descriptors and paths alike: with kEmptyPath and an empty path, `folder` is itself the
// file asked about. On failure `status` keeps what it had.
int StatusAt(long folder, const char* path, long flags, FileStatus& status) {
    Statx buffer{};
    long result = Call5(kStatx, folder, reinterpret_cast<long>(path), flags, kBasicStats,
                        reinterpret_cast<long>(&buffer));
    if (result < 0) return static_cast<int>(result);
    status.type = TypeOf(buffer.mode);
    status.mode = buffer.mode & 07777u;
    status.owner = buffer.owner;
    status.group = buffer.group;
    // Major number in the high half, minor in the low: device 8:1 becomes 0x800000001. Together
    // with the inode it tells whether two names are one file.
    status.device = (static_cast<uint64_t>(buffer.deviceMajor) << 32) | buffer.deviceMinor;
    status.inode = buffer.inode;
    return 0;
}

// struct sigaction as the i386 kernel takes it.
struct SignalAction {
    long handler;
    long flags;
    long restorer;
    uint32_t mask[2];
};

// Signal n is bit n - 1, so 15 gives 0x4000. Holds for signals 1 to 32, the first word of a mask.
uint32_t MaskOf(int signal) { return 1u << (signal - 1); }

int SetAction(int signal, const SignalAction& action) {
    // The fourth argument is the size of the kernel's signal set, 8 bytes here; the kernel refuses
    // any other size with EINVAL.
    return static_cast<int>(Call5(kRtSigAction, signal, reinterpret_cast<long>(&action), 0,
                                  sizeof action.mask, 0));
}

// The handler's way back: the restorer the kernel calls when a handler returns.
extern "C" void PnmhostSignalReturn();
// The extra leading underscore is how 32-bit Windows decorates a C name. Nothing may move the
// stack pointer before the interrupt, because the kernel finds the saved registers by it. The call
// resumes the interrupted code and does not come back here.
asm(".text\n"
    "_PnmhostSignalReturn:\n"
    "    movl $173, %eax\n"
    "    int $0x80\n");
// The assembly text above cannot use the constant, so this keeps the two numbers equal.
static_assert(kSigReturn == 173, "the restorer's call number");

// The whole answer of a call that says how many bytes it needs when given
// none (listxattr, getxattr), asked again while it grows meanwhile.
template <typename Ask>
int SizedAnswer(std::string& bytes, Ask ask) {
    // The first call, with no room, only asks for the length; the second fetches the bytes. Only a
    // result of 0 means that `bytes` holds the answer, which may be empty.
    for (;;) {
        long size = ask(0, 0);
        if (size <= 0) {
            bytes.clear();
            return static_cast<int>(size);
        }
        bytes.resize(static_cast<size_t>(size));
        long result = ask(reinterpret_cast<long>(&bytes[0]), size);
        // The answer grew between the two calls, so its length has to be asked for again.
        if (result == kOutOfRange) continue;
        if (result < 0) return static_cast<int>(result);
        // It may also have shrunk meanwhile; the second call's count is the true one.
        bytes.resize(static_cast<size_t>(result));
        return 0;
    }
}

// The entries of a list that the kernel gives as strings each ended by a
// zero byte (the command line, the environment, attribute names).
std::vector<std::string> ZeroEnded(const std::string& bytes) {
    std::vector<std::string> entries;
    // Empty entries are kept and the last one may lack its zero: "a\0\0b" gives "a", "" and "b",
    // while "a\0" gives just "a".
    for (size_t start = 0, end; start < bytes.size(); start = end + 1) {
        end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        entries.push_back(bytes.substr(start, end - start));
    }
    return entries;
}

void* WineExport(const char* library, const char* name) {
    // Finds only a module that is already loaded and takes no reference to it, so there is nothing
    // to release.
    HMODULE module = GetModuleHandleA(library);
    return module == nullptr ? nullptr
                             : reinterpret_cast<void*>(GetProcAddress(module, name));
}

struct Phrase {
    int error;
    const char* name;
    const char* text;
};

constexpr Phrase kPhrases[] = {
    {1, "EPERM", "not permitted"},
    {2, "ENOENT", "file not found"},
    {5, "EIO", "input/output error"},
    {6, "ENXIO", "no device or reader at the other end"},
    {9, "EBADF", "no such descriptor is open"},
    {13, "EACCES", "access denied"},
    {16, "EBUSY", "the file is in use"},
    {17, "EEXIST", "the file exists"},
    {18, "EXDEV", "it lies on another file system"},
    {20, "ENOTDIR", "a part of the path is not a folder"},
    {21, "EISDIR", "this is a folder, not a file"},
    {24, "EMFILE", "too many open files"},
    {26, "ETXTBSY", "the file is in use"},
    {27, "EFBIG", "the file would pass the file-size limit"},
    {28, "ENOSPC", "the disk is full"},
    {30, "EROFS", "the file system is read-only"},
    {32, "EPIPE", "the reader closed the pipe"},
    {36, "ENAMETOOLONG", "the name is too long"},
    {40, "ELOOP", "too many links in the path"},
    {61, "ENODATA", "no such attribute"},
    {95, "EOPNOTSUPP", "the file system does not support it"},
    {122, "EDQUOT", "the disk quota is used up"},
};

}  // namespace

bool Available() {
    typedef void(CDECL * HostVersion)(const char** system, const char** release);
    auto version = reinterpret_cast<HostVersion>(WineExport("ntdll.dll", "wine_get_host_version"));
    // HandleOf depends on this second export, so a Wine without it counts as unavailable too.
    if (version == nullptr || WineExport("ntdll.dll", "wine_server_fd_to_handle") == nullptr) {
        return false;
    }
    const char* system = nullptr;
    const char* release = nullptr;
    version(&system, &release);
    // Wine also runs on other Unix systems, where these call numbers would mean something else.
    return system != nullptr && std::strcmp(system, "Linux") == 0;
}

int Open(const std::string& path, int flags, uint32_t mode) {
    // Without the large-file flag a 32-bit open fails on files of 2 GiB and more. Close-on-exec
    // keeps the descriptor from programs started later, and is also the mark by which Inherited
    // tells descriptors apart.
    return static_cast<int>(Call(kOpen, Text(path), flags | kLargeFile | kCloseOnExec, mode));
}

int OpenUnnamed(const std::string& folder, uint32_t mode) {
    // The file disappears with its last descriptor unless Link gives it a name first.
    return Open(folder, kUnnamedFile | kReadWrite, mode);
}

int Link(int fd, const std::string& name) {
    // The entry in /proc is a symbolic link to the open file; kFollowLink makes the new name point
    // to that file and not to the link.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    long result = Call5(kLinkat, kCurrentFolder, Text(self), kCurrentFolder, Text(name),
                        kFollowLink);
    // Without /proc, the descriptor itself; that needs CAP_DAC_READ_SEARCH.
    if (result == kNoSuchFile) {
        result = Call5(kLinkat, fd, reinterpret_cast<long>(""), kCurrentFolder, Text(name),
                       kEmptyPath);
    }
    return static_cast<int>(result);
}

int Close(int fd) { return static_cast<int>(Call(kClose, fd)); }

int Duplicate(int fd) { return static_cast<int>(Call(kDup, fd)); }

int Read(int fd, void* buffer, uint32_t size) {
    // May return fewer bytes than asked for, and 0 at the end. The kernel moves at most 0x7ffff000
    // bytes a call, so the count fits an int.
    return static_cast<int>(Call(kRead, fd, reinterpret_cast<long>(buffer), size));
}

int ReadAt(int fd, void* buffer, uint32_t size, uint64_t offset) {
    // The 64-bit offset travels in two registers, low half first: 0x100000005 is passed as 5 and
    // 1.
    return static_cast<int>(Call5(kPread64, fd, reinterpret_cast<long>(buffer), size,
                                  static_cast<long>(offset & 0xffffffffu),
                                  static_cast<long>(offset >> 32)));
}

int Write(int fd, const void* bytes, uint32_t size) {
    return static_cast<int>(Call(kWrite, fd, reinterpret_cast<long>(bytes), size));
}

int Status(int fd, FileStatus& status) { return StatusAt(fd, "", kEmptyPath, status); }

int PathStatus(const std::string& path, bool follow, FileStatus& status) {
    return StatusAt(kCurrentFolder, path.c_str(), follow ? 0 : kNoFollowLink, status);
}

int MayWrite(const std::string& path) {
    // Gives 0 when writing is allowed, so the result must not be read as a bool. The kernel checks
    // against the real user, not the effective one.
    return static_cast<int>(Call(kAccess, Text(path), kWriteAccess));
}

int ChangeMode(int fd, uint32_t mode) { return static_cast<int>(Call(kFchmod, fd, mode)); }

int ChangeOwner(int fd, uint32_t owner, uint32_t group) {
    return static_cast<int>(Call(kFchown32, fd, owner, group));
}

int Rename(const std::string& from, const std::string& to) {
    return static_cast<int>(Call(kRename, Text(from), Text(to)));
}

// The pointer picks the other overload, so this does not call itself.
int Remove(const std::string& path) { return Remove(path.c_str()); }

int Remove(const char* path) {
    return static_cast<int>(Call(kUnlink, reinterpret_cast<long>(path)));
}

int ListAttributes(const std::string& path, std::vector<std::string>& names) {
    std::string bytes;
    int result = SizedAnswer(bytes, [&path](long buffer, long size) {
        return Call(kListxattr, Text(path), buffer, size);
    });
    // An empty list on failure too, so that names from an earlier call never remain.
    names = result == 0 ? ZeroEnded(bytes) : std::vector<std::string>();
    return result;
}

int GetAttribute(const std::string& path, const char* name, std::string& value) {
    return SizedAnswer(value, [&path, name](long buffer, long size) {
        return Call5(kGetxattr, Text(path), reinterpret_cast<long>(name), buffer, size, 0);
    });
}

int SetAttribute(int fd, const char* name, const std::string& value) {
    // The length is passed along, so a value may contain zero bytes. Flags of 0 create the
    // attribute or replace it.
    return static_cast<int>(Call5(kFsetxattr, fd, reinterpret_cast<long>(name),
                                  reinterpret_cast<long>(value.data()),
                                  static_cast<long>(value.size()), 0));
}

int RemoveAttribute(int fd, const char* name) {
    return static_cast<int>(Call(kFremovexattr, fd, reinterpret_cast<long>(name)));
}

int PathOf(int fd, std::string& path) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char buffer[4096];
    long length = Call(kReadLink, Text(link), reinterpret_cast<long>(buffer), sizeof buffer);
    if (length < 0) return static_cast<int>(length);
    // readlink cuts a long path without saying so and adds no zero byte. A completely filled
    // buffer may therefore be a cut path, and is refused with ENAMETOOLONG.
    if (length == static_cast<long>(sizeof buffer)) return -36;
    path.assign(buffer, static_cast<size_t>(length));
    return 0;
}

uint32_t ProcessId() { return static_cast<uint32_t>(Call(kGetPid)); }

bool Inherited(int fd) {
    int info = Open("/proc/self/fdinfo/" + std::to_string(fd), kReadOnly, 0);
    // A descriptor that is not open has no entry in fdinfo, so the open fails.
    if (info < 0) return false;
    char text[512];
    int count = Read(info, text, sizeof text - 1);
    Close(info);
    if (count <= 0) return false;
    text[count] = '\0';
    const char* flags = std::strstr(text, "flags:");
    constexpr unsigned long kCloseOnExecFlag = 02000000;
    // The flags are written in octal after the label: "0100002" lacks the close-on-exec bit and
    // counts as inherited, "02100002" has it and does not.
    return flags != nullptr && (std::strtoul(flags + 6, nullptr, 8) & kCloseOnExecFlag) == 0;
}

HANDLE HandleOf(int fd, DWORD access) {
    typedef LONG(CDECL * FdToHandle)(int fd, unsigned access, unsigned attributes, HANDLE* handle);
    auto toHandle =
        reinterpret_cast<FdToHandle>(WineExport("ntdll.dll", "wine_server_fd_to_handle"));
    HANDLE handle = INVALID_HANDLE_VALUE;
    // The export returns an NTSTATUS, where 0 is success. SYNCHRONIZE is added so that the handle
    // can be waited on.
    if (toHandle == nullptr || toHandle(fd, access | SYNCHRONIZE, 0, &handle) != 0) {
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

void IgnoreFileSizeLimitSignal() { SetAction(kFileSizeSignal, SignalAction{kIgnore, 0, 0, {0, 0}}); }

void CatchEndingSignals(SignalHandler handler) {
    // kRestart lets an interrupted read or write resume where it otherwise would fail with
    // kInterrupted. kSignalInfo makes the kernel build the kind of frame that
    // PnmhostSignalReturn's call undoes, so the two must stay together.
    SignalAction action{reinterpret_cast<long>(handler), kRestart | kHasRestorer | kSignalInfo,
                        reinterpret_cast<long>(&PnmhostSignalReturn), {0, 0}};
    // The mask is complete, 0x4003 for signals 1, 2 and 15, before the first action is set, so
    // that no ending signal can interrupt the handler of another.
    for (int signal : kEndingSignals) action.mask[0] |= MaskOf(signal);
    for (int signal : kEndingSignals) SetAction(signal, action);
}

void EndBy(int signal) {
    // The order matters. The default action comes first, or the signal would run the handler
    // again. Inside a handler the signal is still blocked, so kill only leaves it pending, and
    // unblocking it afterwards is what delivers it.
    SetAction(signal, SignalAction{kDefaultAction, 0, 0, {0, 0}});
    Call(kKill, Call(kGetPid), signal);
    uint32_t mask[2] = {MaskOf(signal), 0};
    Call5(kRtSigProcMask, kUnblock, reinterpret_cast<long>(mask), 0, sizeof mask, 0);
    // Not reached: the signal ends the process.
    Call(kExitGroup, 128 + signal);
}

// The whole of a file of /proc.
bool ProcessFile(const char* path, std::string& bytes) {
    int fd = Open(path, kReadOnly, 0);
    if (fd < 0) return false;
    char buffer[4096];
    int count = 0;
    // Files of /proc report no useful size, so they are read until a read gives 0. On an error
    // `bytes` may hold a part, and the result is false.
    while ((count = Read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(count));
    }
    Close(fd);
    return count == 0;
}

bool CommandLine(std::vector<std::string>& arguments) {
    std::string bytes;
    if (!ProcessFile("/proc/self/cmdline", bytes)) return false;
    // An empty argument stays in the list as an empty entry, so positions match what the caller
    // typed.
    arguments = ZeroEnded(bytes);
    return true;
}

bool StartingEnvironment(const std::string& name, std::string& value) {
    std::string bytes;
    if (!ProcessFile("/proc/self/environ", bytes)) return false;
    // The "=" is part of the comparison, so that "PATH" does not match "PATHEXT=...". The first
    // matching entry wins, and `value` is untouched when there is none.
    std::string wanted = name + "=";
    for (const std::string& entry : ZeroEnded(bytes)) {
        if (entry.compare(0, wanted.size(), wanted) == 0) {
            value = entry.substr(wanted.size());
            return true;
        }
    }
    return false;
}

// Moves the whole process: relative paths given to later calls here start from the new folder.
int ChangeFolder(const std::string& path) { return static_cast<int>(Call(kChdir, Text(path))); }

std::string ErrorText(int result) {
    // -2 becomes 2 and gives "file not found (ENOENT)"; a number without a phrase, such as -7,
    // gives "system error 7".
    int error = -result;
    for (const Phrase& phrase : kPhrases) {
        if (phrase.error == error) return std::string(phrase.text) + " (" + phrase.name + ")";
    }
    return "system error " + std::to_string(error);
}

std::string UnixPathOf(const std::string& windowsPath) {
    typedef char*(CDECL * UnixFileName)(const wchar_t* path);
    auto unixName =
        reinterpret_cast<UnixFileName>(WineExport("kernel32.dll", "wine_get_unix_file_name"));
    char* name = unixName == nullptr ? nullptr : unixName(Wide(windowsPath).c_str());
    if (name == nullptr) return windowsPath;
    std::string path = name;
    // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
    // copied first.
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

}  // namespace unix_system
