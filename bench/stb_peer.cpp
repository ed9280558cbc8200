// stb_image's loader, the PNM part only; it reads through stdio and returns
// the whole image in one block.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNM
#include <stb_image.h>

#include <cstdio>
#include <cstring>

#include "library_peers.h"

namespace bench {

namespace {

// Where the touched bytes go, so that touching them is not optimised away.
volatile unsigned touchedBytes;

}  // namespace

bool StbRead(const std::string& path, const TestImage* expect, FormatId format) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_file(file, &width, &height, &channels, 0);
    std::fclose(file);
    if (pixels == nullptr) return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    unsigned touched = 0;
    for (int y = 0; y < height && rowBytes > 0; ++y) {
        const stbi_uc* row = pixels + rowBytes * static_cast<size_t>(y);
        touched += row[0] + row[rowBytes - 1];
    }
    const bool same =
        expect == nullptr ||
        (width == expect->width && height == expect->height &&
         rowBytes == RowBytes(format, width) &&
         std::memcmp(pixels, HostRow(*expect, format, 0), rowBytes * static_cast<size_t>(height)) == 0);
    stbi_image_free(pixels);
    touchedBytes = touched;
    return same;
}

}  // namespace bench
