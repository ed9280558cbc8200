// The module's file calls on POSIX descriptors: an HFILE is a file descriptor.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "layer_hooks.h"

namespace {

constexpr UINT kTransferError = static_cast<UINT>(HFILE_ERROR);

// The bytes a transfer may move after the hook's answer.
size_t Capped(UINT bytes, const PosixHookAnswer& answer) {
    size_t allowed = bytes;
    if (answer.missing > 0)
        allowed = static_cast<unsigned long>(answer.missing) >= bytes ? 0 : bytes - answer.missing;
    if (answer.limit >= 0 && static_cast<unsigned long>(answer.limit) < allowed)
        allowed = static_cast<size_t>(answer.limit);
    return allowed;
}

thread_local DWORD lastError = NO_ERROR;

}  // namespace

// The position as a LONG, which holds it below 2^31 alone; past that, either
// system's answer (PosixHookAnswer::seekWraps).
extern "C" LONG _llseek(HFILE file, LONG offset, int origin) {
    const PosixHookAnswer answer = AskHook(PosixCall::Llseek);
    if (answer.fail) return HFILE_ERROR;
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < FILE_BEGIN || origin > FILE_END) return HFILE_ERROR;
    off_t position = lseek(file, offset, kWhence[origin]);
    if (position < 0) return HFILE_ERROR;
    if (!answer.seekWraps && static_cast<uint64_t>(position) > UINT32_MAX) return HFILE_ERROR;
    return static_cast<LONG>(static_cast<uint32_t>(position));
}

extern "C" DWORD GetFileSize(HANDLE file, LPDWORD high) {
    struct stat status;
    if (AskHook(PosixCall::GetFileSize).fail ||
        fstat(static_cast<int>(reinterpret_cast<intptr_t>(file)), &status) != 0) {
        lastError = ERROR_INVALID_HANDLE;
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    lastError = NO_ERROR;
    if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

extern "C" DWORD GetLastError() { return lastError; }

// Reads until the count is reached or the file ends; short only at the end.
extern "C" UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
    PosixHookAnswer answer = AskHook(PosixCall::Lread);
    if (answer.fail) return kTransferError;
    size_t wanted = Capped(bytes, answer);
    if (answer.failAtOffset) {
        off_t at = lseek(file, 0, SEEK_CUR);
        if (at >= 0 && at <= answer.offset && answer.offset - at < static_cast<off_t>(wanted))
            return kTransferError;
    }
    size_t done = 0;
    while (done < wanted) {
        ssize_t got = read(file, static_cast<char*>(buffer) + done, wanted - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return kTransferError;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<UINT>(done);
}

// As on Windows, a count of zero sets the end of the file at the current position.
extern "C" UINT _lwrite(HFILE file, LPCCH buffer, UINT bytes) {
    PosixHookAnswer answer = AskHook(PosixCall::Lwrite);
    if (answer.fail) return kTransferError;
    if (bytes == 0) {
        off_t position = lseek(file, 0, SEEK_CUR);
        return position >= 0 && ftruncate(file, position) == 0 ? 0 : kTransferError;
    }
    size_t wanted = Capped(bytes, answer);
    size_t done = 0;
    while (done < wanted) {
        ssize_t put = write(file, buffer + done, wanted - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return kTransferError;
        done += static_cast<size_t>(put);
    }
    return static_cast<UINT>(done);
}
