/*
 * Redirects one import of the loaded module by changing its import address table in memory. The
 * constructor looks up the slot by function name, remembers the pointer in it and writes the
 * replacement; the destructor writes the remembered pointer back. When the name is not found, the
 * slot stays null and both leave the table alone.
 */
#include "dialog/module_import.h"

#include <cstring>

#include "harness/harness.h"

namespace {

void* volatile* FindSlot(const char* name) {
    BYTE* base = reinterpret_cast<BYTE*>(Module().instance);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        // The two arrays run in parallel: the first still holds the names, while the loader has
        // filled the second with the addresses the module calls through.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) == 0)
                return reinterpret_cast<void* volatile*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// The table may lie in a read-only page, so the page is made writable for the one store and then
// gets its former protection back.
void Store(void* volatile* slot, void* value) {
    DWORD old;
    VirtualProtect(const_cast<void**>(slot), sizeof *slot, PAGE_READWRITE, &old);
    *slot = value;
    VirtualProtect(const_cast<void**>(slot), sizeof *slot, old, &old);
}

}  // namespace

ImportOverride::ImportOverride(const char* name, void* replacement) : slot_(FindSlot(name)) {
    if (slot_ == nullptr) return;
    original_ = *slot_;
    Store(slot_, replacement);
}

ImportOverride::~ImportOverride() {
    if (slot_ != nullptr) Store(slot_, original_);
}
