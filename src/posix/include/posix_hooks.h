// Observation point of the native platform layer: every call of the layer that
// can fail on Windows asks the installed hook how it should behave. The test
// bench uses it to count the module's calls and to make one of them fail.
#ifndef K32PNM_POSIX_HOOKS_H
#define K32PNM_POSIX_HOOKS_H

enum class PosixCall {
    GlobalAlloc,
    GlobalReAlloc,
    GlobalFree,
    GlobalLock,
    GlobalUnlock,
    CreatePalette,
    Lread,
    Lwrite,
    Llseek,
    GetFileSize,
    GetProcAddress,             // fails: the function is absent, as on Windows 95
    IsProcessorFeaturePresent,  // fails: FALSE, as where the system has not enabled it
    Count
};

struct PosixHookAnswer {
    bool fail;   // the call fails as Windows would (null handle, HFILE_ERROR, ...)
    long limit;    // _lread/_lwrite: transfer at most this many bytes; negative for no limit
    long missing;  // _lread/_lwrite: transfer this many bytes fewer than asked (at least 0)
    bool failAtOffset;  // _lread: fail when its range, from the file position over the
                        // bytes it may transfer, holds `offset`
    long offset;        // a file offset, as for a bad sector
    bool seekWraps;     // _llseek: a position past 2^31 - 1 comes back as its low 32 bits
                        // (Wine), not as Windows gives it (negative below 2^32, HFILE_ERROR
                        // from 2^32 on, where the position does not fit 32 bits)
};

typedef PosixHookAnswer (*PosixHook)(PosixCall call);

extern "C" void SetPosixHook(PosixHook hook);

// Told of every global-memory block as it begins (PosixCall::GlobalAlloc) and as
// it ends (PosixCall::GlobalFree), whoever made the call, so that the test bench
// can tell which of the module's blocks are still live.
typedef void (*PosixBlockObserver)(PosixCall call, void* block);

extern "C" void SetPosixBlockObserver(PosixBlockObserver observer);

// Display contexts made by CreateICA and not yet deleted, whoever made them.
extern "C" int PosixLiveDisplayContexts();

// Display resolution reported by GetDeviceCaps for LOGPIXELSX / LOGPIXELSY.
extern "C" void SetPosixDisplayDpi(int x, int y);

#endif
