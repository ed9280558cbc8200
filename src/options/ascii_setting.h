// The per-format output-mode setting in the host's ini file: text (1) or
// binary (0) for records that carry no choice of their own.
#ifndef K32PNM_OPTIONS_ASCII_SETTING_H
#define K32PNM_OPTIONS_ASCII_SETTING_H

#include "module/formats.h"

// 1 only when the stored value is exactly 1; anything else, or nothing, is binary.
int ReadAsciiTypeSetting(const FormatConstants& format);

// Any non-zero choice is stored as "1", zero as "0".
void StoreAsciiTypeSetting(const FormatConstants& format, int choice);

#endif
