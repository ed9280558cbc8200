#include "harness/win32/import_table.h"

#include <map>

#include "harness/harness.h"

std::vector<ModuleImport> ModuleImports() { return ImportsOf(Module().instance); }

std::vector<ModuleImport> ImportsOf(HMODULE image) {
    BYTE* base = reinterpret_cast<BYTE*>(image);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<ModuleImport> imports;
    if (directory.VirtualAddress == 0) return imports;
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        const char* library = reinterpret_cast<const char*>(base + descriptor->Name);
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            ModuleImport entry{library, "", 0, reinterpret_cast<void* volatile*>(&slots->u1.Function)};
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) {
                entry.ordinal = static_cast<WORD>(IMAGE_ORDINAL32(names->u1.Ordinal));
            } else {
                auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                entry.name = reinterpret_cast<const char*>(byName->Name);
            }
            imports.push_back(entry);
        }
    }
    return imports;
}

std::vector<std::string> MissingImports(const std::vector<ModuleImport>& imports) {
    std::vector<std::string> missing;
    std::map<std::string, HMODULE> libraries;
    for (const ModuleImport& entry : imports) {
        auto found = libraries.find(entry.library);
        if (found == libraries.end()) {
            HMODULE library = LoadLibraryA(entry.library.c_str());
            if (library == nullptr)
                missing.push_back(entry.library + " (error " + std::to_string(GetLastError()) + ")");
            found = libraries.emplace(entry.library, library).first;
        }
        if (found->second == nullptr) continue;
        const char* function = entry.name.empty() ? MAKEINTRESOURCEA(entry.ordinal) : entry.name.c_str();
        if (GetProcAddress(found->second, function) == nullptr)
            missing.push_back(entry.library + " " +
                              (entry.name.empty() ? "ordinal " + std::to_string(entry.ordinal) : entry.name));
    }
    return missing;
}

void* volatile* ModuleImportSlot(const char* name) {
    for (const ModuleImport& entry : ModuleImports())
        if (entry.name == name) return entry.slot;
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
