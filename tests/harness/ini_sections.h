// The sections of the host's ini file that hold each format's output-mode
// setting, by FormatId, as the host's file names them.
#ifndef K32PNM_TESTS_HARNESS_INI_SECTIONS_H
#define K32PNM_TESTS_HARNESS_INI_SECTIONS_H

constexpr const char* kIniSections[] = {"K32_PBM", "K32_PGM", "K32_PPM"};

#endif
