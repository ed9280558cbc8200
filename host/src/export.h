// Exporting an image: the format's FileWrite pulls the rows from the host
// into a file that the host creates, and removes again when the export fails.
#ifndef PNMHOST_EXPORT_H
#define PNMHOST_EXPORT_H

#include <windows.h>

#include <string>

#include "failure.h"
#include "module_api.h"
#include "pixels.h"

// `image` holds the rows in the format's layout; `record` describes them.
bool ExportImage(const ModuleFormat& format, HGLOBAL record, const Image& image,
                 const std::string& path, Failure& failure);

#endif
