// The rows of a conversion, streamed: the input format's FileRead and the
// output format's FileWrite run side by side on two fibers, and each row goes
// from the one to the other as it comes, converted on the way. The host holds
// one row, whatever the size of the image.
#ifndef PNMHOST_CONVERT_STREAM_H
#define PNMHOST_CONVERT_STREAM_H

#include <windows.h>

#include <string>

#include "console/failure.h"
#include "conversion/scan_file.h"
#include "moduleapi/pixels.h"

struct StreamRequest {
    const ScannedFile* in = nullptr;
    RowLayout from;
    uint32_t height = 0;
    const ModuleFormat* to = nullptr;
    HGLOBAL record = nullptr;  // what FileWrite gets
    HFILE out = HFILE_ERROR;
    std::string outName;
};

// False when either side failed; `inputFailed` tells which file the failure is about.
bool StreamConvert(const StreamRequest& request, Failure& failure, bool& inputFailed);

#endif
