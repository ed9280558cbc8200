// The host's side of the module's import and export, driven the way a host
// drives them: the host opens the file, the module does the rest.
#ifndef K32PNM_BENCH_MODULE_PEER_H
#define K32PNM_BENCH_MODULE_PEER_H

#include <windows.h>

#include <string>

#include "module_api.h"
#include "test_image.h"

namespace bench {

// GetFileData and FileRead of the file, then the record and its palette freed
// as the host frees them. Each row is only touched, unless `expect` is given:
// then every row must equal the image's. True when every row arrived (and
// matched).
bool ModuleImport(const ModuleApi& api, const Variant& variant, const std::string& path,
                  const TestImage* expect = nullptr);

// The record a host holds for an image of the variant: the scan's record of
// the variant's file, so FileWrite writes that variant. Null on failure.
HGLOBAL ScannedRecord(const ModuleApi& api, const Variant& variant, const std::string& path);
void FreeRecord(HGLOBAL record);

// FileWrite of the image to a new file at path, the rows handed out from the
// image the host holds. True on result 1.
bool ModuleExport(const ModuleApi& api, const Variant& variant, const TestImage& image,
                  HGLOBAL record, const std::string& path);

}  // namespace bench

#endif
