// Failure injection for the real module: the entries of K32PNM.fio's import
// address table for the calls that can fail are pointed at counting wrappers,
// so only the module's own calls are seen, and any one of them can be made to
// fail or come up short.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "harness/harness.h"

namespace {

constexpr int kApiCount = static_cast<int>(Api::Llseek) + 1;

struct Plan {
    int failAt = 0;    // 1-based call number that fails, 0 for none
    int shortAt = 0;   // 1-based call number that is cut short
    long shortBytes = 0;
};

struct InjectState {
    int counts[kApiCount] = {};
    Plan plans[kApiCount];
    std::vector<HGLOBAL> live;
};

InjectState state;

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

// Counts the call; true when this call is planned to fail.
bool Fails(Api api) {
    int index = static_cast<int>(api);
    int n = ++state.counts[index];
    return state.plans[index].failAt == n;
}

// The byte count this call may transfer.
UINT Allowed(Api api, UINT bytes) {
    const Plan& plan = state.plans[static_cast<int>(api)];
    if (plan.shortAt == state.counts[static_cast<int>(api)] && plan.shortBytes < static_cast<long>(bytes))
        return static_cast<UINT>(std::max(0L, plan.shortBytes));
    return bytes;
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
    return realLread(file, buffer, Allowed(Api::Lread, bytes));
}

UINT WINAPI HookLwrite(HFILE file, LPCCH buffer, UINT bytes) {
    if (Fails(Api::Lwrite)) return static_cast<UINT>(HFILE_ERROR);
    return realLwrite(file, buffer, Allowed(Api::Lwrite, bytes));
}

LONG WINAPI HookLlseek(HFILE file, LONG offset, int origin) {
    if (Fails(Api::Llseek)) return HFILE_ERROR;
    return realLlseek(file, offset, origin);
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
    };
    BYTE* base = reinterpret_cast<BYTE*>(Module().instance);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Patch& patch : patches) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), patch.name) != 0) continue;
                DWORD old;
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
                *patch.real = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<DWORD>(patch.hook);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            }
        }
    }
    for (const Patch& patch : patches) {
        if (*patch.real == nullptr)
            std::fprintf(stderr, "note: K32PNM.fio does not import %s\n", patch.name);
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
}

std::vector<HGLOBAL> LiveAllocations() {
    // Blocks the test freed itself (a record handed to the host) are gone too.
    std::vector<HGLOBAL> live;
    for (HGLOBAL block : state.live)
        if (GlobalFlags(block) != GMEM_INVALID_HANDLE) live.push_back(block);
    return live;
}

}  // namespace inject
