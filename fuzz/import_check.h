// One import of a file as the host makes it: the format's GetFileData and, when
// it gives a record, FileRead, with the host's contract checked on the way.
#ifndef K32PNM_FUZZ_IMPORT_CHECK_H
#define K32PNM_FUZZ_IMPORT_CHECK_H

#include <string>
#include <vector>

#include "harness/harness.h"

struct CheckedImport {
    bool scanned = false;  // GetFileData gave a record; the fields below are its
    int32_t width = 0;
    int32_t height = 0;
    int32_t asciiType = 0;
    LONG read = 0;                        // the FileRead result
    std::vector<std::vector<BYTE>> rows;  // the delivered host rows, when kept
};

// Aborts when the module breaks the contract. The host stops only a read of
// rows without bytes, after a thousand of them.
CheckedImport ImportChecked(FormatId id, const std::string& fileBytes, bool keepRows);

#endif
