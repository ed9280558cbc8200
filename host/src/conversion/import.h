// Importing a scanned file: the format's FileRead pushes the rows to the host.
#ifndef PNMHOST_IMPORT_H
#define PNMHOST_IMPORT_H

#include <string>

#include "console/failure.h"
#include "conversion/scan_file.h"
#include "moduleapi/pixels.h"

// Takes one imported row; false stops the import, with the reason in `error`.
typedef bool (*TakeRow)(void* context, const uint8_t* row, std::string& error);

// What the record says the rows are; false when this host cannot hold them.
bool RecordLayout(const ScannedFile& scanned, RowLayout& layout, uint32_t& height,
                  Failure& failure);

// Scans the file at `path` and takes the layout of its rows; false once the
// failure has been printed.
bool ScanForRows(const Module& module, const std::string& path, ScannedFile& scanned,
                 RowLayout& layout, uint32_t& height);

// Every row, in order, to `take`.
bool ImportRows(const ScannedFile& scanned, const RowLayout& layout, uint32_t height,
                TakeRow take, void* context, Failure& failure);

// A FileRead that did not deliver every row: what is wrong with the file in
// plain words (or that the module had no memory for a row), what the format
// answered as the detail.
void DescribeImportFailure(const ScannedFile& scanned, uint32_t delivered, LONG result,
                           Failure& failure);

#endif
