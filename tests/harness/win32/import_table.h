// K32PNM.fio's import address table: the slot through which the module calls
// an imported function, so that a test can put its own function there.
#ifndef K32PNM_TESTS_HARNESS_IMPORT_TABLE_H
#define K32PNM_TESTS_HARNESS_IMPORT_TABLE_H

#include <windows.h>

#include <string>
#include <vector>

// One function that the module imports, in the order of its import table.
struct ModuleImport {
    std::string library;   // as the table names it, e.g. "KERNEL32.dll"
    std::string name;      // empty when imported by ordinal
    WORD ordinal;          // meaningful only when name is empty
    void* volatile* slot;  // its entry in the import address table
};
std::vector<ModuleImport> ModuleImports();
// The same of any image, also one mapped without its imports bound.
std::vector<ModuleImport> ImportsOf(HMODULE image);

// What a loader cannot bind: each library that does not load
// ("KFIOUTIL.dll (error 126)") and each function that its library does not
// export ("KERNEL32.dll GetFooA"). Empty when every import is there.
std::vector<std::string> MissingImports(const std::vector<ModuleImport>& imports);

// Null when the module does not import a function of that name.
void* volatile* ModuleImportSlot(const char* name);
void SetImportSlot(void* volatile* slot, void* function);

// Points one slot at a replacement while the object lives, so a test can see or
// change what the module gets from a Windows or host function without touching
// any other caller.
class ImportOverride {
public:
    ImportOverride(const char* name, void* replacement);
    ~ImportOverride();
    ImportOverride(const ImportOverride&) = delete;
    ImportOverride& operator=(const ImportOverride&) = delete;

    // False when the module does not import the function by that name.
    bool found() const { return slot_ != nullptr; }
    void* original() const { return original_; }

private:
    void* volatile* slot_ = nullptr;
    void* original_ = nullptr;
};

#endif
