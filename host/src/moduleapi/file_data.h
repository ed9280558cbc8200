// The host's FileData records: the fields it reads from a record that a
// format made, and the records it makes itself for images it converted.
#ifndef PNMHOST_FILE_DATA_H
#define PNMHOST_FILE_DATA_H

#include <windows.h>

#include <cstdint>
#include <vector>

#include "moduleapi/pixels.h"

struct FileDataFields {
    int32_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    uint32_t imageType = 0;
    HPALETTE palette = nullptr;
    int32_t privateSize = 0;
    // The owning format's tail: asciiType, [maxValue,] dataOffset.
    int32_t asciiType = 0;
    bool hasMaxValue = false;
    int32_t maxValue = 0;
    int32_t dataOffset = 0;
};

FileDataFields ReadFileData(HGLOBAL record);

void SetAsciiType(HGLOBAL record, int32_t asciiType);

// A record of the host's own that describes an image of `kind`, with the
// resolution of another record. It carries no format's private tail, so every
// format takes it as foreign.
HGLOBAL NewHostRecord(PixelKind kind, uint32_t width, uint32_t height,
                      const FileDataFields& resolutionFrom);

// A copy of a record, bytes and all; it shares the original's palette, so it
// is freed with GlobalFree alone.
HGLOBAL CopyFileData(HGLOBAL record);

// Frees a record and the palette it carries.
void FreeFileData(HGLOBAL record);

// The pixel kind that a record's bitsPerPixel stands for.
bool RecordPixelKind(const FileDataFields& fields, PixelKind& kind);

std::vector<Rgb> PaletteColours(HPALETTE palette);

// "IMG_PAL16"; "image type" for a code the host does not know.
const char* ImageTypeName(uint32_t imageType);

#endif
