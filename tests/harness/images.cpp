#include "harness/images.h"

#include <random>

size_t HostRowSize(FormatId id, int32_t width) {
    const size_t pixels = width > 0 ? static_cast<size_t>(width) : 0;
    switch (id) {
        case FMT_PBM: return (pixels + 7) / 8;
        case FMT_PGM: return pixels;
        default: return 3 * pixels;
    }
}

Rows FilledRows(FormatId id, int32_t width, int32_t height, BYTE value) {
    return Rows(height > 0 ? static_cast<size_t>(height) : 0,
                std::vector<BYTE>(HostRowSize(id, width), value));
}

Rows RandomRows(FormatId id, int32_t width, int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    Rows rows = FilledRows(id, width, height, 0);
    for (std::vector<BYTE>& row : rows) {
        for (BYTE& byte : row) byte = static_cast<BYTE>(random());
    }
    return rows;
}

std::vector<BYTE> PixelBits(std::vector<BYTE> row, FormatId id, int32_t width) {
    if (id == FMT_PBM && width % 8 != 0 && !row.empty())
        row.back() = static_cast<BYTE>(row.back() & (0xFF << (8 - width % 8)));
    return row;
}
