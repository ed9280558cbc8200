// A PE file as it lies on disk: its headers, its sections by name (long names
// through the string table) and its COFF symbols. For the checks of the release
// K32PNM.fio and of its debug file.
#ifndef K32PNM_TESTS_HARNESS_PE_FILE_H
#define K32PNM_TESTS_HARNESS_PE_FILE_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct PeSection {
    std::string name;
    IMAGE_SECTION_HEADER header;
};

// A symbol of a section, at its address relative to the image base.
struct PeSymbol {
    std::string name;
    DWORD rva;
};

struct PeFile {
    bool valid;  // false when the bytes are no 32-bit PE file
    std::string bytes;
    IMAGE_FILE_HEADER header;
    IMAGE_OPTIONAL_HEADER32 optional;
    std::vector<PeSection> sections;
    std::vector<PeSymbol> symbols;
};

PeFile ReadPeFile(const std::string& path);

// Null when there is none of that name.
const PeSection* FindSection(const PeFile& file, const std::string& name);
const PeSymbol* FindSymbol(const PeFile& file, const std::string& name);

// The section's contents in the file, without the padding to the file alignment.
std::string SectionContents(const PeFile& file, const PeSection& section);

// The path of the K32PNM.fio that the tests loaded, and the directory holding it
// (with its trailing backslash).
std::string LoadedModulePath();
std::string LoadedModuleDirectory();

// The CRC-32 that .gnu_debuglink records of the debug file.
uint32_t DebugLinkCrc(const std::string& bytes);

#endif
