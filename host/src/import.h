// Importing a scanned file: the format's FileRead pushes the rows to the host.
#ifndef PNMHOST_IMPORT_H
#define PNMHOST_IMPORT_H

#include "failure.h"
#include "pixels.h"
#include "scan_file.h"

// The image's rows exactly as the module delivered them, with the palette of
// the record.
bool ImportImage(const ScannedFile& scanned, Image& image, Failure& failure);

// Offers the file to the formats and imports it with the one that took it;
// when that fails, prints what went wrong, for the commands that stop there.
bool ScanAndImport(const Module& module, const std::string& path, ScannedFile& scanned,
                   Image& image);

#endif
