// Global memory as the module relies on it. A movable block is a small handle
// value (it fits the 32-bit fields of the host's records) that stays the same
// when the block is resized and carries a lock count; a fixed block is its own
// address. A resize that may move the data always does, so that a pointer kept
// across it is caught by AddressSanitizer instead of working by luck.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "layer_hooks.h"

namespace {

constexpr uintptr_t kFirstMovableHandle = 0x10000;
constexpr uintptr_t kLastMovableHandle = 0x3FFFFFF8;  // below the GDI handles
constexpr uintptr_t kHandleStep = 8;
constexpr UINT kInvalidHandle = 0x8000;  // GlobalFlags' GMEM_INVALID_HANDLE
constexpr UINT kMaxLockCount = GMEM_LOCKCOUNT;
// Windows leaves new bytes undefined; a visible pattern shows code that relies on zeros.
constexpr BYTE kUninitialised = 0xCD;

struct Block {
    BYTE* data;
    size_t size;
    bool movable;
    UINT locks;
};

// Never destroyed: blocks may be freed while the process ends.
struct Heap {
    std::mutex mutex;
    std::unordered_map<uintptr_t, Block> blocks;
    uintptr_t nextMovable = kFirstMovableHandle;
};

Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

Block* Find(Heap& heap, HGLOBAL handle) {
    auto found = heap.blocks.find(reinterpret_cast<uintptr_t>(handle));
    return found == heap.blocks.end() ? nullptr : &found->second;
}

// Every block owns at least one byte, so that a zero-byte block has an address.
// Zeroed blocks come from calloc, which leaves a large block's pages untouched
// until they are written: a header may ask for a row of gigabytes.
BYTE* NewData(size_t bytes, size_t keep, const BYTE* old, UINT flags) {
    const size_t size = std::max<size_t>(bytes, 1);
    const bool zeroed = (flags & GMEM_ZEROINIT) != 0;
    BYTE* data = static_cast<BYTE*>(zeroed ? std::calloc(size, 1) : std::malloc(size));
    if (data == nullptr) return nullptr;
    if (keep > 0) std::memcpy(data, old, keep);
    if (!zeroed) std::memset(data + keep, kUninitialised, bytes - keep);
    return data;
}

}  // namespace

extern "C" HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    if (AskHook(PosixCall::GlobalAlloc).fail) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    bool movable = (flags & GMEM_MOVEABLE) != 0;
    if (movable && heap.nextMovable > kLastMovableHandle) return nullptr;
    BYTE* data = NewData(bytes, 0, nullptr, flags);
    if (data == nullptr) return nullptr;
    uintptr_t handle = movable ? heap.nextMovable : reinterpret_cast<uintptr_t>(data);
    if (movable) heap.nextMovable += kHandleStep;
    heap.blocks[handle] = Block{data, bytes, movable, 0};
    ObserveBlock(PosixCall::GlobalAlloc, reinterpret_cast<HGLOBAL>(handle));
    return reinterpret_cast<HGLOBAL>(handle);
}

// As Windows: a block may move when GMEM_MOVEABLE is passed or when it is an
// unlocked movable block; otherwise it can only shrink in place. A fixed block
// that moves gets its new address as its handle.
extern "C" HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags) {
    if (AskHook(PosixCall::GlobalReAlloc).fail) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    Block* block = Find(heap, mem);
    if (block == nullptr) return nullptr;
    bool mayMove = (flags & GMEM_MOVEABLE) != 0 || (block->movable && block->locks == 0);
    if (!mayMove) {
        if (bytes > block->size) return nullptr;
        block->size = bytes;
        return mem;
    }
    BYTE* data = NewData(bytes, std::min(bytes, block->size), block->data, flags);
    if (data == nullptr) return nullptr;
    std::free(block->data);
    block->data = data;
    block->size = bytes;
    if (block->movable) return mem;
    Block moved = *block;
    heap.blocks.erase(reinterpret_cast<uintptr_t>(mem));
    heap.blocks[reinterpret_cast<uintptr_t>(data)] = moved;
    ObserveBlock(PosixCall::GlobalFree, mem);
    ObserveBlock(PosixCall::GlobalAlloc, data);
    return data;
}

// Null on success, the handle itself when it is not a block.
extern "C" HGLOBAL GlobalFree(HGLOBAL mem) {
    if (AskHook(PosixCall::GlobalFree).fail) return mem;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    Block* block = Find(heap, mem);
    if (block == nullptr) return mem;
    std::free(block->data);
    heap.blocks.erase(reinterpret_cast<uintptr_t>(mem));
    ObserveBlock(PosixCall::GlobalFree, mem);
    return nullptr;
}

// A movable block of zero bytes is discarded, as on Windows, and locks to null.
extern "C" LPVOID GlobalLock(HGLOBAL mem) {
    if (AskHook(PosixCall::GlobalLock).fail) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    Block* block = Find(heap, mem);
    if (block == nullptr) return nullptr;
    if (!block->movable) return block->data;
    if (block->size == 0) return nullptr;
    if (block->locks < kMaxLockCount) ++block->locks;
    return block->data;
}

// Nonzero while the block stays locked; FALSE once unlocked or when it was not
// locked. A fixed block has no lock count and answers TRUE.
extern "C" BOOL GlobalUnlock(HGLOBAL mem) {
    if (AskHook(PosixCall::GlobalUnlock).fail) return FALSE;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    Block* block = Find(heap, mem);
    if (block == nullptr) return FALSE;
    if (!block->movable) return TRUE;
    if (block->locks == 0) return FALSE;
    --block->locks;
    return block->locks != 0 ? TRUE : FALSE;
}

extern "C" size_t GlobalSize(HGLOBAL mem) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    Block* block = Find(heap, mem);
    return block == nullptr ? 0 : block->size;
}

// The low byte is the lock count.
extern "C" UINT GlobalFlags(HGLOBAL mem) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.mutex);
    Block* block = Find(heap, mem);
    return block == nullptr ? kInvalidHandle : block->locks;
}
