// Offering an image file to the module's formats, as the host does before an
// import: each format's GetFileData in turn, until one takes the file.
#ifndef PNMHOST_SCAN_FILE_H
#define PNMHOST_SCAN_FILE_H

#include <windows.h>

#include <string>

#include "console/failure.h"
#include "moduleapi/module_api.h"

// An image file that a format took, open for as long as the host uses it.
struct ScannedFile {
    std::string path;  // as typed; "-" for standard input
    HFILE file = HFILE_ERROR;
    const ModuleFormat* format = nullptr;
    HGLOBAL record = nullptr;

    ScannedFile() = default;
    ScannedFile(const ScannedFile&) = delete;
    ScannedFile& operator=(const ScannedFile&) = delete;
    ~ScannedFile();

    // Closes the file; the record stays.
    void CloseFile();
};

// False when the file cannot be opened or no format took it. Then the
// failure says what is wrong with the file and carries the answer of the
// format whose magic the file begins with (or the first format's when none
// matches), whether that format refused the file or could not read it.
bool ScanFile(const Module& module, const std::string& path, ScannedFile& scanned,
              Failure& failure);

#endif
