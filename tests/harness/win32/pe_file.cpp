#include "harness/win32/pe_file.h"

#include <cstring>

#include "harness/harness.h"

namespace {

// COFF symbol records are 18 bytes, unaligned.
constexpr size_t kSymbolSize = 18;

template <typename T>
bool ReadAt(const std::string& bytes, size_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof out) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof out);
    return true;
}

// A name from the string table that follows the symbols; empty when out of range.
std::string TableString(const PeFile& file, size_t tableOffset, size_t offset) {
    size_t at = tableOffset + offset;
    if (tableOffset == 0 || at >= file.bytes.size()) return "";
    return std::string(file.bytes.c_str() + at);
}

// An 8-byte name field, which need not end in a zero.
std::string ShortName(const BYTE* name) {
    return std::string(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), 8));
}

}  // namespace

PeFile ReadPeFile(const std::string& path) {
    PeFile file{};
    file.bytes = ReadWholeFile(path);
    IMAGE_DOS_HEADER dos;
    DWORD signature = 0;
    if (!ReadAt(file.bytes, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return file;
    size_t at = static_cast<size_t>(dos.e_lfanew);
    if (!ReadAt(file.bytes, at, signature) || signature != IMAGE_NT_SIGNATURE) return file;
    if (!ReadAt(file.bytes, at + sizeof signature, file.header)) return file;
    size_t optionalAt = at + sizeof signature + sizeof file.header;
    if (file.header.SizeOfOptionalHeader < sizeof file.optional ||
        !ReadAt(file.bytes, optionalAt, file.optional) ||
        file.optional.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return file;
    }

    size_t tableOffset = 0;
    if (file.header.PointerToSymbolTable != 0)
        tableOffset = file.header.PointerToSymbolTable + file.header.NumberOfSymbols * kSymbolSize;

    size_t sectionAt = optionalAt + file.header.SizeOfOptionalHeader;
    for (WORD i = 0; i < file.header.NumberOfSections; ++i) {
        PeSection section{};
        if (!ReadAt(file.bytes, sectionAt + i * sizeof section.header, section.header)) return file;
        section.name = ShortName(section.header.Name);
        // A long name is "/" and the decimal offset of the name in the string table.
        if (!section.name.empty() && section.name[0] == '/')
            section.name = TableString(file, tableOffset, std::strtoul(section.name.c_str() + 1, nullptr, 10));
        file.sections.push_back(section);
    }

    for (DWORD i = 0; i < file.header.NumberOfSymbols; ++i) {
        size_t symbolAt = file.header.PointerToSymbolTable + i * kSymbolSize;
        BYTE name[8];
        DWORD value = 0;
        SHORT sectionNumber = 0;
        BYTE auxiliaries = 0;
        if (!ReadAt(file.bytes, symbolAt, name) || !ReadAt(file.bytes, symbolAt + 8, value) ||
            !ReadAt(file.bytes, symbolAt + 12, sectionNumber) ||
            !ReadAt(file.bytes, symbolAt + 17, auxiliaries)) {
            return file;
        }
        i += auxiliaries;
        if (sectionNumber <= 0 || static_cast<size_t>(sectionNumber) > file.sections.size()) continue;
        DWORD zeros = 0;
        DWORD offset = 0;
        std::memcpy(&zeros, name, 4);
        std::memcpy(&offset, name + 4, 4);
        std::string symbolName = zeros == 0 ? TableString(file, tableOffset, offset) : ShortName(name);
        // The value counts from the start of the symbol's section.
        DWORD rva = file.sections[sectionNumber - 1].header.VirtualAddress + value;
        file.symbols.push_back({symbolName, rva});
    }
    file.valid = true;
    return file;
}

const PeSection* FindSection(const PeFile& file, const std::string& name) {
    for (const PeSection& section : file.sections)
        if (section.name == name) return &section;
    return nullptr;
}

const PeSymbol* FindSymbol(const PeFile& file, const std::string& name) {
    for (const PeSymbol& symbol : file.symbols)
        if (symbol.name == name) return &symbol;
    return nullptr;
}

std::string SectionContents(const PeFile& file, const PeSection& section) {
    size_t size = section.header.SizeOfRawData;
    if (section.header.Misc.VirtualSize != 0 && section.header.Misc.VirtualSize < size)
        size = section.header.Misc.VirtualSize;
    size_t at = section.header.PointerToRawData;
    if (at > file.bytes.size()) return "";
    return file.bytes.substr(at, size);
}

std::string LoadedModulePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(Module().instance, path, sizeof path);
    return path;
}

std::string LoadedModuleDirectory() {
    std::string path = LoadedModulePath();
    return path.substr(0, path.find_last_of("\\/") + 1);
}

uint32_t DebugLinkCrc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
