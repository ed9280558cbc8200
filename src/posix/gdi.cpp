// The few GDI objects the module uses: an information context for the display
// (only its resolution is asked) and palettes that keep their entries. Handles
// are small values so that they fit the 32-bit fields of the host's records.
#include <windows.h>

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layer_hooks.h"

namespace {

constexpr uintptr_t kFirstHandle = 0x40000000;
constexpr uintptr_t kLastHandle = 0x7FFFFFF8;
constexpr uintptr_t kHandleStep = 8;

struct GdiObject {
    bool isDisplay;                      // else a palette
    std::vector<PALETTEENTRY> entries;
};

// Never destroyed: objects may be deleted while the process ends.
struct GdiTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, GdiObject> objects;
    uintptr_t next = kFirstHandle;
    int dpiX = 96;
    int dpiY = 96;
};

GdiTable& TheTable() {
    static GdiTable* table = new GdiTable;
    return *table;
}

void* Add(GdiObject object) {
    GdiTable& table = TheTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    if (table.next > kLastHandle) return nullptr;
    uintptr_t handle = table.next;
    table.next += kHandleStep;
    table.objects[handle] = std::move(object);
    return reinterpret_cast<void*>(handle);
}

GdiObject* Find(GdiTable& table, void* handle, bool isDisplay) {
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end() || found->second.isDisplay != isDisplay) return nullptr;
    return &found->second;
}

BOOL Remove(void* handle, bool isDisplay) {
    GdiTable& table = TheTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    if (Find(table, handle, isDisplay) == nullptr) return FALSE;
    table.objects.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

}  // namespace

extern "C" void SetPosixDisplayDpi(int x, int y) {
    GdiTable& table = TheTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    table.dpiX = x;
    table.dpiY = y;
}

extern "C" int PosixLiveDisplayContexts() {
    GdiTable& table = TheTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    int live = 0;
    for (const auto& entry : table.objects) live += entry.second.isDisplay ? 1 : 0;
    return live;
}

extern "C" HDC CreateICA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (driver == nullptr || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
    return Add(GdiObject{true, {}});
}

// Only the display resolution is known; every other capability reads as 0.
extern "C" int GetDeviceCaps(HDC dc, int index) {
    GdiTable& table = TheTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    if (Find(table, dc, true) == nullptr) return 0;
    if (index == LOGPIXELSX) return table.dpiX;
    if (index == LOGPIXELSY) return table.dpiY;
    return 0;
}

extern "C" BOOL DeleteDC(HDC dc) { return Remove(dc, true); }

extern "C" HPALETTE CreatePalette(const LOGPALETTE* description) {
    if (AskHook(PosixCall::CreatePalette).fail || description == nullptr) return nullptr;
    // The entries run on past the one that the declaration shows.
    std::vector<PALETTEENTRY> entries(description->palNumEntries);
    std::memcpy(entries.data(),
                reinterpret_cast<const BYTE*>(description) + offsetof(LOGPALETTE, palPalEntry),
                entries.size() * sizeof(PALETTEENTRY));
    return Add(GdiObject{false, std::move(entries)});
}

// With null entries: the palette's number of entries.
extern "C" UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                  PALETTEENTRY* entries) {
    GdiTable& table = TheTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    GdiObject* object = Find(table, palette, false);
    if (object == nullptr) return 0;
    UINT size = static_cast<UINT>(object->entries.size());
    if (entries == nullptr) return size;
    if (start >= size) return 0;
    UINT copied = std::min(count, size - start);
    std::copy_n(object->entries.begin() + start, copied, entries);
    return copied;
}

extern "C" BOOL DeleteObject(HGDIOBJ object) { return Remove(object, false); }
