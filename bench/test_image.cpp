#include "test_image.h"

namespace bench {

namespace {

// A well-mixed 32-bit hash of a pixel's position, the noise source.
uint32_t Mix(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

// Noise of -24 to 24 on a gradient, cut to a byte: every sample width from one
// to three digits occurs, as in a photograph.
uint8_t Sample(int64_t gradient, uint32_t seed) {
    int64_t value = gradient + static_cast<int64_t>(Mix(seed) % 49) - 24;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// 4 x 4 ordered dither, so the bitmap mixes black and white along the gradient.
constexpr uint8_t kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Every sample and every bit drawn alone: one, two and three digits come at
// random, in the proportions of the values.
void FillWithNoise(TestImage& image) {
    for (size_t i = 0; i < image.gray.size(); ++i) image.gray[i] = static_cast<uint8_t>(Mix(static_cast<uint32_t>(i) * 4));
    for (size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<uint8_t>(Mix(static_cast<uint32_t>(i) * 4 + 1));
    const size_t bitRow = (static_cast<size_t>(image.width) + 7) / 8;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(image.width) + x;
            if ((Mix(static_cast<uint32_t>(at) * 4 + 2) & 1) != 0) {
                image.bits[static_cast<size_t>(y) * bitRow + x / 8] |=
                    static_cast<uint8_t>(0x80u >> (x % 8));
            }
        }
    }
}

}  // namespace

const char* TextureName(Texture texture) {
    return texture == TEXTURE_SMOOTH ? "smooth" : "noise";
}

TestImage MakeTestImage(Texture texture, int32_t width, int32_t height) {
    TestImage image{texture, width, height, {}, {}, {}};
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t bitRow = (static_cast<size_t>(width) + 7) / 8;
    image.bits.assign(bitRow * static_cast<size_t>(height), 0);
    image.gray.resize(pixels);
    image.rgb.resize(pixels * 3);
    if (texture == TEXTURE_NOISE) {
        FillWithNoise(image);
        return image;
    }
    const int64_t across = width > 1 ? width - 1 : 1;
    const int64_t down = height > 1 ? height - 1 : 1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + x;
            const uint32_t seed = static_cast<uint32_t>(at) * 4;
            const int64_t left = 255 * x / across;
            const int64_t top = 255 * y / down;
            uint8_t* rgb = &image.rgb[at * 3];
            rgb[0] = Sample(left, seed);
            rgb[1] = Sample(top, seed + 1);
            rgb[2] = Sample(255 - (left + top) / 2, seed + 2);
            const uint8_t gray = Sample((left + top) / 2, seed + 3);
            image.gray[at] = gray;
            if (gray / 16 > kDither[y % 4][x % 4]) {
                image.bits[static_cast<size_t>(y) * bitRow + x / 8] |=
                    static_cast<uint8_t>(0x80u >> (x % 8));
            }
        }
    }
    return image;
}

size_t RowBytes(FormatId format, int32_t width) {
    const size_t pixels = static_cast<size_t>(width);
    switch (format) {
        case FMT_PBM: return (pixels + 7) / 8;
        case FMT_PGM: return pixels;
        case FMT_PPM: return pixels * 3;
    }
    return 0;
}

const uint8_t* HostRow(const TestImage& image, FormatId format, int32_t row) {
    const size_t offset = RowBytes(format, image.width) * static_cast<size_t>(row);
    switch (format) {
        case FMT_PBM: return image.bits.data() + offset;
        case FMT_PGM: return image.gray.data() + offset;
        case FMT_PPM: return image.rgb.data() + offset;
    }
    return nullptr;
}

}  // namespace bench
