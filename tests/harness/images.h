// Host rows for the export tests: filled, random, and compared in their pixel bits.
#ifndef K32PNM_TESTS_HARNESS_IMAGES_H
#define K32PNM_TESTS_HARNESS_IMAGES_H

#include <windows.h>

#include <cstdint>
#include <vector>

#include "module/formats.h"

using Rows = std::vector<std::vector<BYTE>>;

// Bytes of one host row: PBM one bit per pixel, PGM one byte, PPM three.
size_t HostRowSize(FormatId id, int32_t width);

// `height` rows (none for a height below 1) of the format's row size.
Rows FilledRows(FormatId id, int32_t width, int32_t height, BYTE value);
// The same rows with every byte drawn, row after row, from std::mt19937(seed).
Rows RandomRows(FormatId id, int32_t width, int32_t height, unsigned seed);

// A host row with the padding bits behind a PBM row's last pixel cleared, so
// that rows compare in their pixel bits only.
std::vector<BYTE> PixelBits(std::vector<BYTE> row, FormatId id, int32_t width);

#endif
