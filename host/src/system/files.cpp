#include "system/files.h"

#include <vector>

#include "console/text.h"
#include "system/interruption.h"
#include "system/pnm_start.h"
#include "system/unix_system.h"

namespace us = unix_system;

namespace {

constexpr uint32_t kCopyChunk = 1u << 16;
constexpr uint32_t kNewFileMode = 0666;  // narrowed by the umask, as for `>`
constexpr uint32_t kOwnerOnly = 0600;
constexpr uint32_t kUnchanged = 0xffffffffu;  // for ChangeOwner
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr DWORD kFileAccess = GENERIC_READ | GENERIC_WRITE;
constexpr const char* kAcl = "system.posix_acl_access";
constexpr uint32_t kAclGroupOwner = 0x04;  // ACL_GROUP_OBJ
constexpr uint32_t kGroupBits = 070;

HFILE AsHfile(HANDLE handle) { return static_cast<HFILE>(reinterpret_cast<INT_PTR>(handle)); }

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The caller's descriptor that a name stands for, or -1.
int DescriptorOf(const std::string& path) {
    struct Named {
        const char* name;
        int descriptor;
    };
    static constexpr Named kNamed[] = {
        {"/dev/stdin", kStandardInput}, {"/dev/stdout", kStandardOutput},
        {"/dev/stderr", kStandardError}};
    for (const Named& named : kNamed) {
        if (path == named.name) return named.descriptor;
    }
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        std::string prefix = folder;
        if (path.compare(0, prefix.size(), prefix) == 0 && AllDigits(path.substr(prefix.size()))) {
            return std::stoi(path.substr(prefix.size()));
        }
    }
    return -1;
}

// The folder of a path, "." for a bare name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The caller's TMPDIR: the wrapper hands it over as K32PNM_TMPDIR and gives
// Wine one of its own, which names the Wine server's socket. Read byte for
// byte, since Wine passes the environment through the locale.
std::string TemporaryFolder() {
    std::string folder;
    for (const char* name : {"K32PNM_TMPDIR", "TMPDIR"}) {
        if (us::StartingEnvironment(name, folder) && !folder.empty()) return folder;
    }
    return "/tmp";
}

// `make` on a new name pnm*.tmp in the folder, tried again while the name is taken.
template <typename Make>
int WithNewName(const std::string& folder, std::string& name, Make make) {
    static uint32_t counter = GetTickCount();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char leaf[40];
        wsprintfA(leaf, "/pnm%x-%x.tmp", us::ProcessId(), ++counter);
        name = folder + leaf;
        int result = make(name);
        if (result != us::kFileExists) {
            if (result < 0) name.clear();
            return result;
        }
    }
    name.clear();
    return us::kFileExists;
}

// A new file in the folder, pnm*.tmp, open for reading and writing.
int CreateTemporary(const std::string& folder, uint32_t mode, std::string& name) {
    return WithNewName(folder, name, [mode](const std::string& path) {
        return us::Open(path, us::kReadWrite | us::kCreate | us::kExclusive | us::kNoFollow, mode);
    });
}

// A file that has no name until it is complete, so that no ending, not even
// SIGKILL or a power cut, leaves one behind; kNotSupported where the kernel
// or the file system has none (older kernels answer EISDIR or EINVAL).
int CreateUnnamed(const std::string& folder, uint32_t mode) {
    int fd = us::OpenUnnamed(folder, mode);
    return fd == us::kIsFolder || fd == us::kInvalid ? us::kNotSupported : fd;
}

// What the owning group may do by an ACL (rwx, as in a mode); nothing
// without the entry. The ACL is a version word, then entries of a 16-bit
// tag, 16-bit permissions and a 32-bit id, little-endian.
uint32_t GroupOwnerPermissions(const std::string& acl) {
    auto byte = [&acl](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(acl[at])); };
    for (size_t at = 4; at + 8 <= acl.size(); at += 8) {
        if ((byte(at) | byte(at + 1) << 8) == kAclGroupOwner) return byte(at + 2) & 7u;
    }
    return 0;
}

// The replaced file's extended attributes, its ACL among them, on the new
// file, as cp -p and editors keep them. One that cannot go over refuses the
// replacement unless `force`; then, without its ACL, the owning group keeps
// no more than the ACL's own entry for it gave.
bool CarryAttributes(const std::string& target, int fd, bool force, OutputFile& output,
                     Failure& failure) {
    std::vector<std::string> names;
    int listed = us::ListAttributes(target, names);
    if (listed < 0 && listed != us::kNotSupported && !force) {
        failure.message = "cannot read its extended attributes: " + us::ErrorText(listed) +
                          "; give --force to replace it without them";
        return false;
    }
    bool aclCarried = false;
    for (const std::string& name : names) {
        std::string value;
        int result = us::GetAttribute(target, name.c_str(), value);
        if (result == 0) result = us::SetAttribute(fd, name.c_str(), value);
        if (result == us::kNoAttribute) continue;  // gone meanwhile
        if (result == 0) {
            aclCarried = aclCarried || name == kAcl;
            continue;
        }
        if (!force) {
            failure.message = "cannot carry its extended attribute " + name +
                              " over to the new file: " + us::ErrorText(result) +
                              "; give --force to replace it without it";
            return false;
        }
        if (name == kAcl) {
            output.mode &= ~kGroupBits | (GroupOwnerPermissions(value) << 3);
        }
    }
    // The folder's default ACL may have given the new file one of its own.
    if (!aclCarried) us::RemoveAttribute(fd, kAcl);
    return true;
}

// A temporary file without a name: it vanishes when closed.
bool CreateAnonymous(const std::string& purpose, int& fd, Failure& failure) {
    std::string name;
    fd = CreateTemporary(TemporaryFolder(), kOwnerOnly, name);
    if (fd < 0) {
        failure.message = "cannot make a temporary file for " + purpose + " in " +
                          TemporaryFolder() + ": " + us::ErrorText(fd);
        return false;
    }
    us::Remove(name);
    return true;
}

bool WriteAllTo(int fd, const char* bytes, uint32_t size, int& result) {
    while (size > 0) {
        result = us::Write(fd, bytes, size);
        if (result == us::kInterrupted) continue;
        if (result <= 0) return false;
        bytes += result;
        size -= static_cast<uint32_t>(result);
    }
    return true;
}

// Everything `from` gives until its end, to `to`.
bool CopyStream(int from, int to, const std::string& source, Failure& failure) {
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        int count = us::Read(from, buffer.data(), kCopyChunk);
        if (count == us::kInterrupted) continue;
        if (count == 0) return true;
        if (count < 0) {
            failure.message = "cannot read " + source + ": " + us::ErrorText(count);
            return false;
        }
        int result = 0;
        if (!WriteAllTo(to, buffer.data(), static_cast<uint32_t>(count), result)) {
            failure.message = "cannot keep " + source + " in a temporary file: " +
                              us::ErrorText(result);
            return false;
        }
    }
}

// The first two bytes, to `to` when they begin a PNM file: anything else is
// refused before more is read, as a device or a pipe may never end.
bool CopyStart(int from, int to, const std::string& source, Failure& failure) {
    char start[2];
    uint32_t have = 0;
    while (have < sizeof start) {
        int count = us::Read(from, start + have, sizeof start - have);
        if (count == us::kInterrupted) continue;
        if (count == 0) break;
        if (count < 0) {
            failure.message = "cannot read " + source + ": " + us::ErrorText(count);
            return false;
        }
        have += static_cast<uint32_t>(count);
    }
    if (have == sizeof start && !BeginsAsPnm(start[0], start[1])) {
        failure.message = kNotPnm;
        return false;
    }
    int result = 0;
    if (WriteAllTo(to, start, have, result)) return true;
    failure.message = "cannot keep " + source + " in a temporary file: " + us::ErrorText(result);
    return false;
}

// The whole temporary file, from its start, to the stream's descriptor.
bool CopyOut(int from, int to, Failure& failure) {
    std::vector<char> buffer(kCopyChunk);
    uint64_t offset = 0;
    for (;;) {
        int count = us::ReadAt(from, buffer.data(), kCopyChunk, offset);
        if (count == us::kInterrupted) continue;
        if (count == 0) return true;
        if (count < 0) {
            failure.message = "cannot read the temporary file back: " + us::ErrorText(count);
            return false;
        }
        int result = 0;
        if (!WriteAllTo(to, buffer.data(), static_cast<uint32_t>(count), result)) {
            failure.message = "cannot write the image: " + us::ErrorText(result);
            return false;
        }
        offset += static_cast<uint32_t>(count);
    }
}

// The input's bytes in a temporary file, for a module that seeks.
bool CopyToTemporary(int from, const std::string& source, HFILE& file, Failure& failure) {
    int fd = -1;
    if (!CreateAnonymous(source, fd, failure)) return false;
    bool copied = CopyStart(from, fd, source, failure) && CopyStream(from, fd, source, failure);
    HANDLE handle = copied ? us::HandleOf(fd, kFileAccess) : INVALID_HANDLE_VALUE;
    us::Close(fd);
    if (!copied) return false;
    if (handle == INVALID_HANDLE_VALUE) {
        failure.message = "Wine gave no handle for the temporary file of " + source;
        return false;
    }
    SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
    file = AsHfile(handle);
    return true;
}

bool HandOver(int fd, OutputFile& output, Failure& failure) {
    output.fd = fd;
    output.handle = us::HandleOf(fd, kFileAccess);
    if (output.handle != INVALID_HANDLE_VALUE) return true;
    failure.message = "Wine gave no handle for the temporary file";
    return false;
}

bool CallersDescriptor(int descriptor, Failure& failure) {
    if (us::Inherited(descriptor)) return true;
    failure.message = "descriptor " + std::to_string(descriptor) + " is not open";
    return false;
}

bool CreateStream(int descriptor, OutputFile& output, Failure& failure) {
    output.stream = true;
    if (descriptor >= 0) {
        if (!CallersDescriptor(descriptor, failure)) return false;
        output.descriptor = us::Duplicate(descriptor);
        if (output.descriptor < 0) {
            failure.message = "descriptor " + std::to_string(descriptor) + " is not open";
            output.descriptor = -1;
            return false;
        }
    }
    int fd = -1;
    if (!CreateAnonymous("the image", fd, failure) || !HandOver(fd, output, failure)) return false;
    interruption::Writing("nothing went to " + output.path);
    return true;
}

// The file that a name leads to, every link resolved, so a link keeps pointing
// where it did. A name that is no link stays as it is: its absolute path may
// be too long for the kernel to take.
std::string FinalPath(const std::string& path) {
    us::FileStatus status;
    if (us::PathStatus(path, false, status) < 0 || status.type != us::FileType::Link) return path;
    int fd = us::Open(path, us::kPathOnly, 0);
    if (fd < 0) return path;
    std::string final;
    if (us::PathOf(fd, final) < 0) final = path;
    us::Close(fd);
    return final;
}

void CloseTemporary(OutputFile& output) {
    if (output.handle != INVALID_HANDLE_VALUE) CloseHandle(output.handle);
    if (output.fd >= 0) us::Close(output.fd);
    output.handle = INVALID_HANDLE_VALUE;
    output.fd = -1;
}

// The replaced file's owner and group where the user may set them, then its
// mode, which a change of owner may have narrowed.
void TakeOverAttributes(const OutputFile& output) {
    if (us::ChangeOwner(output.fd, output.owner, output.group) < 0) {
        us::ChangeOwner(output.fd, kUnchanged, output.group);
    }
    us::ChangeMode(output.fd, output.mode);
}

bool CommitStream(OutputFile& output, Failure& failure) {
    int to = output.descriptor;
    if (to < 0) {
        to = us::Open(output.path, us::kWriteOnly | us::kNoTerminal, 0);
        if (to < 0) {
            failure.message = "cannot open it for writing: " + us::ErrorText(to);
            return false;
        }
    }
    bool done = CopyOut(output.fd, to, failure);
    us::Close(to);
    output.descriptor = -1;
    return done;
}

}  // namespace

bool OpenInput(const std::string& path, HFILE& file, Failure& failure) {
    int descriptor = IsStandardStream(path) ? kStandardInput : DescriptorOf(path);
    if (descriptor >= 0) {
        if (!CallersDescriptor(descriptor, failure)) return false;
        return CopyToTemporary(descriptor, descriptor == kStandardInput ? "standard input" :
                               "descriptor " + std::to_string(descriptor), file, failure);
    }
    int fd = us::Open(path, us::kReadOnly | us::kNoTerminal, 0);
    if (fd < 0) {
        failure.message = "cannot open the file: " +
                          (fd == us::kNoSuchFile && !IsFolder(FolderOf(path))
                               ? std::string("folder not found")
                               : us::ErrorText(fd));
        return false;
    }
    us::FileStatus status;
    us::Status(fd, status);
    if (status.type == us::FileType::Folder) {
        us::Close(fd);
        failure.message = "this is a folder, not a file";
        return false;
    }
    if (status.type != us::FileType::Regular) {
        bool copied = CopyToTemporary(fd, "the file", file, failure);
        us::Close(fd);
        return copied;
    }
    HANDLE handle = us::HandleOf(fd, GENERIC_READ);
    us::Close(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        failure.message = "Wine gave no handle for the file";
        return false;
    }
    file = AsHfile(handle);
    return true;
}

OutputFile::~OutputFile() { DiscardOutput(*this); }

bool CreateOutput(const std::string& path, bool force, OutputFile& output, Failure& failure) {
    output.path = path;
    int descriptor = IsStandardStream(path) ? kStandardOutput : DescriptorOf(path);
    if (descriptor >= 0) return CreateStream(descriptor, output, failure);
    us::FileStatus status;
    int found = us::PathStatus(path, true, status);
    if (found < 0 && found != us::kNoSuchFile) {
        failure.message = "cannot create the file: " + us::ErrorText(found);
        return false;
    }
    if (found == 0 && status.type == us::FileType::Folder) {
        failure.message = "this is a folder, not a file";
        return false;
    }
    if (found == 0 && status.type != us::FileType::Regular) {
        return CreateStream(-1, output, failure);
    }
    std::string target = found == 0 ? FinalPath(path) : path;
    if (found == 0 && !force && ((status.mode & 0222) == 0 || us::MayWrite(target) < 0)) {
        failure.message = "the file is read-only; give --force to replace it";
        return false;
    }
    std::string folder = FolderOf(target);
    us::FileStatus folderStatus;
    if (us::PathStatus(folder, true, folderStatus) < 0 ||
        folderStatus.type != us::FileType::Folder) {
        failure.message = "cannot create the file: folder not found";
        return false;
    }
    // Never readable by more people than the file it replaces, whatever the umask.
    uint32_t mode = found == 0 ? status.mode & kOwnerOnly : kNewFileMode;
    output.replaces = found == 0;
    output.mode = status.mode;
    output.owner = status.owner;
    output.group = status.group;
    int fd = CreateUnnamed(folder, mode);
    output.unnamed = fd >= 0;
    if (fd == us::kNotSupported) {
        interruption::Deferred deferred;
        fd = CreateTemporary(folder, mode, output.temporary);
        if (fd >= 0) output.removal = interruption::KeepRemovable(output.temporary);
    }
    if (fd < 0) {
        failure.message = "cannot create the file: " + us::ErrorText(fd);
        return false;
    }
    output.target = target;
    output.fd = fd;
    if (output.replaces) {
        if (!CarryAttributes(target, fd, force, output, failure)) return false;
        // The ACL set the group's and others' bits.
        us::ChangeMode(fd, mode);
    }
    if (!HandOver(fd, output, failure)) return false;
    interruption::Writing(path + " is left as it was");
    return true;
}

bool CommitOutput(OutputFile& output, Failure& failure) {
    output.finished = true;
    if (output.stream) {
        bool done = CommitStream(output, failure);
        CloseTemporary(output);
        if (done) interruption::Finished(output.path); else interruption::Idle();
        return done;
    }
    interruption::Deferred deferred;
    if (output.replaces) TakeOverAttributes(output);
    int result = 0;
    // A name beside the target first: a rename replaces the target in one step.
    if (output.unnamed) {
        int fd = output.fd;
        result = WithNewName(FolderOf(output.target), output.temporary,
                             [fd](const std::string& name) { return us::Link(fd, name); });
    }
    CloseTemporary(output);
    if (result == 0) result = us::Rename(output.temporary, output.target);
    if (result < 0) {
        failure.message = "cannot put the new file in place: " + us::ErrorText(result) +
                          "; the old file is kept";
        if (!output.temporary.empty()) us::Remove(output.temporary);
        interruption::Idle();
    } else {
        interruption::Finished(output.path);
    }
    interruption::Forget(output.removal);
    output.removal = -1;
    output.temporary.clear();
    output.target.clear();
    return result == 0;
}

void DiscardOutput(OutputFile& output) {
    // Opened and closed without waiting: a reader of the pipe ends, none waits.
    if (!output.finished && output.stream && output.descriptor < 0) {
        int fd = us::Open(output.path, us::kWriteOnly | us::kNonBlocking | us::kNoTerminal, 0);
        if (fd >= 0) us::Close(fd);
    }
    if (!output.finished) interruption::Idle();
    output.finished = true;
    CloseTemporary(output);
    if (output.descriptor >= 0) us::Close(output.descriptor);
    output.descriptor = -1;
    if (!output.temporary.empty()) us::Remove(output.temporary);
    interruption::Forget(output.removal);
    output.removal = -1;
    output.temporary.clear();
    output.target.clear();
}

void WriteStatus(const OutputFile& output, const std::string& line) {
    bool onError = output.stream && DescriptorOf(output.path) != kStandardError;
    if (onError) WriteErr(line); else WriteOut(line);
}

bool PlainFileIdentity(const std::string& path, bool input, FileIdentity& identity) {
    int descriptor = IsStandardStream(path) ? (input ? kStandardInput : kStandardOutput)
                                            : DescriptorOf(path);
    us::FileStatus status;
    int found = descriptor < 0 ? us::PathStatus(path, true, status)
                : us::Inherited(descriptor) ? us::Status(descriptor, status)
                                            : us::kNoSuchFile;
    if (found < 0 || status.type != us::FileType::Regular) return false;
    identity.device = status.device;
    identity.inode = status.inode;
    return true;
}

std::string PlainFileStart(const std::string& path, uint32_t count) {
    us::FileStatus status;
    if (IsStream(path) || us::PathStatus(path, true, status) < 0 ||
        status.type != us::FileType::Regular) {
        return "";
    }
    int fd = us::Open(path, us::kReadOnly | us::kNoTerminal | us::kNonBlocking, 0);
    if (fd < 0) return "";
    std::string start(count, '\0');
    int got = us::ReadAt(fd, &start[0], count, 0);
    us::Close(fd);
    start.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return start;
}

bool IsStream(const std::string& path) {
    us::FileStatus status;
    if (IsStandardStream(path) || DescriptorOf(path) >= 0) return true;
    return us::PathStatus(path, true, status) == 0 && status.type != us::FileType::Regular &&
           status.type != us::FileType::Folder;
}

bool IsFolder(const std::string& path) {
    us::FileStatus status;
    return us::PathStatus(path, true, status) == 0 && status.type == us::FileType::Folder;
}
