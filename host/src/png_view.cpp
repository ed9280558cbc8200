#include "png_view.h"

#include <climits>

#include "progress.h"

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

// One byte per pixel for gray, three for colour, rows top first.
std::vector<uint8_t> Pixels(const Image& image, int channels, Progress& progress) {
    const RowLayout& layout = image.layout;
    size_t inBytes = static_cast<size_t>(RowBytes(layout.kind, layout.width));
    size_t outBytes = static_cast<size_t>(channels) * layout.width;
    std::vector<uint8_t> pixels(outBytes * image.height);
    std::vector<Rgb> colours(layout.width);
    PixelKind kind = channels == 1 ? PixelKind::Gray : PixelKind::Rgb;
    for (uint32_t y = 0; y < image.height; ++y) {
        DecodeRow(layout, image.rows.data() + inBytes * y, colours.data());
        EncodeRow(kind, colours.data(), layout.width, pixels.data() + outBytes * y);
        progress.Update(y + 1);
    }
    return pixels;
}

}  // namespace

bool EncodePng(const Image& image, const std::string& label, std::vector<unsigned char>& png,
               std::string& error) {
    uint32_t width = image.layout.width;
    if (width == 0 || image.height == 0) {
        error = "an image without pixels has no PNG view";
        return false;
    }
    if (3ull * width > INT_MAX || image.height > INT_MAX) {
        error = "the image is too large for a PNG view";
        return false;
    }
    int channels = ShowsGray(image.layout) ? 1 : 3;
    std::vector<uint8_t> pixels;
    {
        Progress progress("preparing the PNG", label, image.height);
        pixels = Pixels(image, channels, progress);
    }
    Progress encoding("encoding the PNG", label, 1);
    encoding.Update(0);
    int stride = channels * static_cast<int>(width);
    if (!stbi_write_png_to_func(Append, &png, static_cast<int>(width),
                                static_cast<int>(image.height), channels, pixels.data(), stride)) {
        error = "cannot encode the PNG";
        return false;
    }
    return true;
}
