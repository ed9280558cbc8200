// Plain words for a file the module could not take: the host looks at the
// file's bytes itself and says what is wrong with them, in terms of the
// header's fields and the image's rows.
#ifndef PNMHOST_DIAGNOSIS_H
#define PNMHOST_DIAGNOSIS_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "moduleapi/file_data.h"
#include "moduleapi/module_api.h"

// Why no format takes the file: "the file is empty", "the height is "x", not
// a number", "maxValue 70000 is above 65535, the largest a binary file can
// have"; "" when the header looks sound.
std::string DescribeRefusedFile(HFILE file);

// Why the raster could not be read, for a file whose header a format took:
// "the image data ends in row 7 of 48", "row 2 of 5 holds "x" where a sample
// should stand"; else the row that failed.
std::string DescribeUnreadableRaster(HFILE file, const ModuleFormat& format,
                                     const FileDataFields& fields, uint32_t rowsDelivered);

#endif
