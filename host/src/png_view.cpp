#include "png_view.h"

#include <climits>
#include <cstdio>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void Append(void* context, void* data, int size) {
    std::vector<unsigned char>& png = *static_cast<std::vector<unsigned char>*>(context);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    png.insert(png.end(), bytes, bytes + size);
}

// The encoder does not check its writes, so the host writes the file itself.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) written = false;
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace

bool WritePng(const Image& image, const std::string& path, std::string& error) {
    if (image.width == 0 || image.height == 0) {
        error = "an image without pixels has no PNG view";
        return false;
    }
    if (3ull * image.width > INT_MAX || image.height > INT_MAX) {
        error = "the image is too large for a PNG view";
        return false;
    }
    std::vector<uint8_t> pixels = RgbPixels(image);
    int width = static_cast<int>(image.width);
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, width, static_cast<int>(image.height), 3,
                                pixels.data(), 3 * width)) {
        error = "cannot encode the PNG";
        return false;
    }
    if (!WriteFile(path, png)) {
        error = "cannot write the PNG file";
        return false;
    }
    return true;
}
