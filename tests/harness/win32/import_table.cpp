#include "harness/win32/import_table.h"

#include <cstring>

#include "harness/harness.h"

void* volatile* ModuleImportSlot(const char* name) {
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
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) == 0)
                return reinterpret_cast<void* volatile*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void SetImportSlot(void* volatile* slot, void* function) {
    DWORD old;
    VirtualProtect(const_cast<void**>(slot), sizeof *slot, PAGE_READWRITE, &old);
    *slot = function;
    VirtualProtect(const_cast<void**>(slot), sizeof *slot, old, &old);
}

ImportOverride::ImportOverride(const char* name, void* replacement) : slot_(ModuleImportSlot(name)) {
    if (slot_ == nullptr) return;
    original_ = *slot_;
    SetImportSlot(slot_, replacement);
}

ImportOverride::~ImportOverride() {
    if (slot_ != nullptr) SetImportSlot(slot_, original_);
}
