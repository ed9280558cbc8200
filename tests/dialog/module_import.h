// Points one entry of K32PNM.fio's import table at a replacement while the
// object lives, so a test can see or change what the module gets from a
// Windows or host function without touching any other caller.
#ifndef K32PNM_TESTS_DIALOG_MODULE_IMPORT_H
#define K32PNM_TESTS_DIALOG_MODULE_IMPORT_H

#include <windows.h>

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
