// K32PNM.fio as the host sees it: its exports, found by ordinal, and the
// FormatInfo record of each of its formats.
#ifndef PNMHOST_MODULE_API_H
#define PNMHOST_MODULE_API_H

#include <windows.h>

#include <string>
#include <vector>

#include "console/failure.h"
#include "hostapi/callbacks.h"
#include "module/export_types.h"
#include "moduleapi/pixels.h"


// The fields of a FormatInfo record that the host reads.
struct FormatInfoFields {
    uint16_t typeCode = 0;
    uint16_t gatedTypeCode = 0;
    int32_t constant8 = 0;  // 32-bit field at 8
    std::string shortName;  // "PGM"
    std::string longName;   // "Portable Graymap"
    std::string textMagic;  // "P2"
    std::string binaryMagic;
};

struct ModuleFormat {
    int index = 0;
    FormatInfoFields info;
    PixelKind kind = PixelKind::Gray;  // the rows the format exchanges, by its type code
    GetFileDataFn GetFileData = nullptr;
    ShowDlgFileDataFn ShowDlgFileData = nullptr;
    ShowDlgSaveOptionFn ShowDlgSaveOption = nullptr;
    FileReadFn FileRead = nullptr;
    FileWriteFn FileWrite = nullptr;
};

struct Module {
    HMODULE handle = nullptr;
    std::string path;
    std::vector<ModuleFormat> formats;
};

// K32PNM.fio in the host program's directory.
std::string ModulePathBesideProgram();

// Loads K32PNM.fio from the host program's directory and reads the
// FormatInfo record of each of its formats.
bool LoadModule(Module& module, Failure& failure);

// The format with this short name, in any letter case; null if none.
const ModuleFormat* FindFormat(const Module& module, const std::string& name);

// The magic of the variant that a FileData asciiType stands for.
const std::string& VariantMagic(const ModuleFormat& format, int32_t asciiType);

// True when a file's first two bytes are one of the format's magics.
bool HasMagic(const ModuleFormat& format, const std::string& start);

#endif
