// How the host and the files name each format, as literal values, by FormatId.
#ifndef K32PNM_TESTS_HARNESS_FORMAT_NAMES_H
#define K32PNM_TESTS_HARNESS_FORMAT_NAMES_H

constexpr const char* kFormatNames[] = {"PBM", "PGM", "PPM"};
constexpr const char* kTextMagics[] = {"P1", "P2", "P3"};
constexpr const char* kBinaryMagics[] = {"P4", "P5", "P6"};
// The ini file's sections that hold each format's output-mode setting.
constexpr const char* kIniSections[] = {"K32_PBM", "K32_PGM", "K32_PPM"};

#endif
