// The palettes the scan hands the host with PBM and PGM records.
#ifndef K32PNM_SCAN_PALETTE_H
#define K32PNM_SCAN_PALETTE_H

#include <windows.h>

#include <cstdint>

#include "module/formats.h"

// Entry 0 black, entry 1 white; null after a report.
HPALETTE CreateBlackWhitePalette();

// Sets imageType and palette of a PGM record from its maxValue: a gray ramp for
// maxValue below 255, no palette from 255 on. False after a report.
bool CreateGrayPalette(int32_t maxValue, BYTE* record);

// Entries of the gray palette of a PGM maxValue: 16 or 256 below 255, 0 from
// 255 on, where there is none.
int GrayPaletteEntries(int32_t maxValue);

// The scan's last step: imageType and palette of a new record by the format.
// False after a report; nothing is left behind then.
bool StoreTypeAndPalette(BYTE* record, const FormatConstants& format, int32_t maxValue);

#endif
