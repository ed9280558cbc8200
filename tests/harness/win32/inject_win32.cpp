// Failure injection for the real module: the entries of K32PNM.fio's import
// address table for the calls that can fail are pointed at counting wrappers,
// so only the module's own calls are seen, and any one of them can be made to
// fail or come up short.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "harness/harness.h"
#include "harness/win32/import_table.h"

namespace {

constexpr int kApiCount = static_cast<int>(Api::IsProcessorFeaturePresent) + 1;

struct Plan {
    int failAt = 0;    // 1-based call number that fails, 0 for none
    int shortAt = 0;   // 1-based call number that is cut short
    long shortBytes = -1;  // at most this many bytes; negative for no limit
    long shortMissing = 0; // this many bytes fewer than asked
};

struct InjectState {
    int counts[kApiCount] = {};
    Plan plans[kApiCount];
    int limitFrom = 0;    // the first _lread the limit applies to
    long readLimit = -1;  // negative for none
    long badOffset = -1;  // every _lread over it fails; negative for none
    inject::SeekAnswer seeks = inject::SeekAnswer::WINE;
    std::vector<HGLOBAL> live;
    std::vector<HDC> displayContexts;  // made by the module and not deleted
};

InjectState state;
HDC oneContext = nullptr;  // while an inject::OneDisplayContext lives

// The real functions, saved when the table is patched.
HGLOBAL(WINAPI* realGlobalAlloc)(UINT, SIZE_T);
HGLOBAL(WINAPI* realGlobalReAlloc)(HGLOBAL, SIZE_T, UINT);
HGLOBAL(WINAPI* realGlobalFree)(HGLOBAL);
LPVOID(WINAPI* realGlobalLock)(HGLOBAL);
BOOL(WINAPI* realGlobalUnlock)(HGLOBAL);
HPALETTE(WINAPI* realCreatePalette)(const LOGPALETTE*);
UINT(WINAPI* realLread)(HFILE, LPVOID, UINT);
UINT(WINAPI* realLwrite)(HFILE, LPCCH, UINT);
LONG(WINAPI* realLlseek)(HFILE, LONG, int);
DWORD(WINAPI* realGetFileSize)(HANDLE, LPDWORD);
HDC(WINAPI* realCreateICA)(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA*);
BOOL(WINAPI* realDeleteDC)(HDC);
FARPROC(WINAPI* realGetProcAddress)(HMODULE, LPCSTR);
BOOL(WINAPI* realIsProcessorFeaturePresent)(DWORD);

// Counts the call; true when this call is planned to fail.
bool Fails(Api api) {
    int index = static_cast<int>(api);
    int n = ++state.counts[index];
    return state.plans[index].failAt == n;
}

// The byte count this call may transfer.
UINT Allowed(Api api, UINT bytes) {
    const Plan& plan = state.plans[static_cast<int>(api)];
    if (plan.shortAt != state.counts[static_cast<int>(api)]) return bytes;
    UINT allowed = plan.shortMissing >= static_cast<long>(bytes) ? 0 : bytes - plan.shortMissing;
    if (plan.shortBytes >= 0 && plan.shortBytes < static_cast<long>(allowed))
        allowed = static_cast<UINT>(plan.shortBytes);
    return allowed;
}

HGLOBAL WINAPI HookGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (Fails(Api::GlobalAlloc)) return nullptr;
    HGLOBAL block = realGlobalAlloc(flags, bytes);
    if (block != nullptr) state.live.push_back(block);
    return block;
}

HGLOBAL WINAPI HookGlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    if (Fails(Api::GlobalReAlloc)) return nullptr;
    return realGlobalReAlloc(block, bytes, flags);
}

HGLOBAL WINAPI HookGlobalFree(HGLOBAL block) {
    Fails(Api::GlobalFree);
    state.live.erase(std::remove(state.live.begin(), state.live.end(), block), state.live.end());
    return realGlobalFree(block);
}

LPVOID WINAPI HookGlobalLock(HGLOBAL block) {
    if (Fails(Api::GlobalLock)) return nullptr;
    return realGlobalLock(block);
}

BOOL WINAPI HookGlobalUnlock(HGLOBAL block) {
    Fails(Api::GlobalUnlock);
    return realGlobalUnlock(block);
}

HPALETTE WINAPI HookCreatePalette(const LOGPALETTE* description) {
    if (Fails(Api::CreatePalette)) return nullptr;
    return realCreatePalette(description);
}

UINT WINAPI HookLread(HFILE file, LPVOID buffer, UINT bytes) {
    if (Fails(Api::Lread)) return static_cast<UINT>(HFILE_ERROR);
    UINT allowed = Allowed(Api::Lread, bytes);
    if (state.readLimit >= 0 && state.counts[static_cast<int>(Api::Lread)] >= state.limitFrom &&
        static_cast<UINT>(state.readLimit) < allowed)
        allowed = static_cast<UINT>(state.readLimit);
    if (state.badOffset >= 0) {
        LONG at = realLlseek(file, 0, FILE_CURRENT);
        if (at >= 0 && at <= state.badOffset && state.badOffset - at < static_cast<long>(allowed))
            return static_cast<UINT>(HFILE_ERROR);
    }
    return realLread(file, buffer, allowed);
}

UINT WINAPI HookLwrite(HFILE file, LPCCH buffer, UINT bytes) {
    if (Fails(Api::Lwrite)) return static_cast<UINT>(HFILE_ERROR);
    return realLwrite(file, buffer, Allowed(Api::Lwrite, bytes));
}

// Wine answers with the position's low 32 bits; Windows fails where the
// position does not fit them.
LONG WINAPI HookLlseek(HFILE file, LONG offset, int origin) {
    if (Fails(Api::Llseek)) return HFILE_ERROR;
    const LONG low = realLlseek(file, offset, origin);
    if (state.seeks == inject::SeekAnswer::WINE || low == HFILE_ERROR) return low;
    LARGE_INTEGER position{};
    SetFilePointerEx(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file)), LARGE_INTEGER{},
                     &position, FILE_CURRENT);
    return position.QuadPart > 0xFFFFFFFF ? HFILE_ERROR : low;
}

DWORD WINAPI HookGetFileSize(HANDLE file, LPDWORD high) {
    if (Fails(Api::GetFileSize)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    return realGetFileSize(file, high);
}

HDC WINAPI HookCreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* data) {
    HDC context = oneContext != nullptr ? oneContext : realCreateICA(driver, device, output, data);
    if (context != nullptr) state.displayContexts.push_back(context);
    return context;
}

BOOL WINAPI HookDeleteDC(HDC context) {
    std::vector<HDC>& live = state.displayContexts;
    auto made = std::find(live.begin(), live.end(), context);
    if (made != live.end()) live.erase(made);
    return context == oneContext || realDeleteDC(context);
}

BOOL WINAPI HookIsProcessorFeaturePresent(DWORD feature) {
    if (Fails(Api::IsProcessorFeaturePresent)) return FALSE;
    return realIsProcessorFeaturePresent(feature);
}

// The module finds IsProcessorFeaturePresent at run time, so it gets the
// counting one from here.
FARPROC WINAPI HookGetProcAddress(HMODULE module, LPCSTR name) {
    if (Fails(Api::GetProcAddress)) return nullptr;
    FARPROC found = realGetProcAddress(module, name);
    if (found == nullptr || !HIWORD(name) || std::strcmp(name, "IsProcessorFeaturePresent") != 0)
        return found;
    realIsProcessorFeaturePresent = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(reinterpret_cast<void (*)()>(found));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(HookIsProcessorFeaturePresent));
}

struct Patch {
    const char* name;
    void* hook;
    void** real;
};

void PatchImports() {
    const Patch patches[] = {
        {"GlobalAlloc", reinterpret_cast<void*>(HookGlobalAlloc), reinterpret_cast<void**>(&realGlobalAlloc)},
        {"GlobalReAlloc", reinterpret_cast<void*>(HookGlobalReAlloc), reinterpret_cast<void**>(&realGlobalReAlloc)},
        {"GlobalFree", reinterpret_cast<void*>(HookGlobalFree), reinterpret_cast<void**>(&realGlobalFree)},
        {"GlobalLock", reinterpret_cast<void*>(HookGlobalLock), reinterpret_cast<void**>(&realGlobalLock)},
        {"GlobalUnlock", reinterpret_cast<void*>(HookGlobalUnlock), reinterpret_cast<void**>(&realGlobalUnlock)},
        {"CreatePalette", reinterpret_cast<void*>(HookCreatePalette), reinterpret_cast<void**>(&realCreatePalette)},
        {"_lread", reinterpret_cast<void*>(HookLread), reinterpret_cast<void**>(&realLread)},
        {"_lwrite", reinterpret_cast<void*>(HookLwrite), reinterpret_cast<void**>(&realLwrite)},
        {"_llseek", reinterpret_cast<void*>(HookLlseek), reinterpret_cast<void**>(&realLlseek)},
        {"GetFileSize", reinterpret_cast<void*>(HookGetFileSize), reinterpret_cast<void**>(&realGetFileSize)},
        {"CreateICA", reinterpret_cast<void*>(HookCreateICA), reinterpret_cast<void**>(&realCreateICA)},
        {"DeleteDC", reinterpret_cast<void*>(HookDeleteDC), reinterpret_cast<void**>(&realDeleteDC)},
        {"GetProcAddress", reinterpret_cast<void*>(HookGetProcAddress), reinterpret_cast<void**>(&realGetProcAddress)},
    };
    for (const Patch& patch : patches) {
        void* volatile* slot = ModuleImportSlot(patch.name);
        if (slot == nullptr) {
            std::fprintf(stderr, "note: K32PNM.fio does not import %s\n", patch.name);
            continue;
        }
        *patch.real = *slot;
        SetImportSlot(slot, patch.hook);
    }
}

void EnsurePatched() {
    static const bool patched = (PatchImports(), true);
    (void)patched;
}

}  // namespace

namespace inject {

void Reset() {
    EnsurePatched();
    state = InjectState();
}

int Count(Api api) { return state.counts[static_cast<int>(api)]; }

void FailCall(Api api, int nth) { state.plans[static_cast<int>(api)].failAt = nth; }

void ShortCall(Api api, int nth, long bytes) {
    Plan& plan = state.plans[static_cast<int>(api)];
    plan.shortAt = nth;
    plan.shortBytes = bytes;
    plan.shortMissing = 0;
}

void ShortBy(Api api, int nth, long missing) {
    Plan& plan = state.plans[static_cast<int>(api)];
    plan.shortAt = nth;
    plan.shortBytes = -1;
    plan.shortMissing = missing;
}

void LimitReads(int nth, long bytes) {
    state.limitFrom = nth;
    state.readLimit = bytes;
}

void FailReadsCovering(long offset) { state.badOffset = offset; }

void AnswerSeeks(SeekAnswer answer) { state.seeks = answer; }

int LiveDisplayContexts() { return static_cast<int>(state.displayContexts.size()); }

OneDisplayContext::OneDisplayContext() {
    EnsurePatched();
    oneContext = realCreateICA("DISPLAY", nullptr, nullptr, nullptr);
}

OneDisplayContext::~OneDisplayContext() {
    realDeleteDC(oneContext);
    oneContext = nullptr;
}

std::vector<HGLOBAL> LiveAllocations() {
    // Blocks the test freed itself (a record handed to the host) are gone too.
    std::vector<HGLOBAL> live;
    for (HGLOBAL block : state.live)
        if (GlobalFlags(block) != GMEM_INVALID_HANDLE) live.push_back(block);
    return live;
}

}  // namespace inject
