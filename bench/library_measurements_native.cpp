#include "library_peers.h"

#include <cstdio>

namespace bench {

namespace {

// stb_image reads binary PNM only.
bool ReadByStb(const Variant& variant) { return !variant.text && variant.format != FMT_PBM; }

}  // namespace

void StartLibraries(const char* program) { StartNetpbm(program); }

void AddLibraryMeasurements(const TestImage& image, const Variant& variant,
                            const std::string& input, const std::string& outputStem,
                            bool exports, std::vector<Measurement>& measurements) {
    const std::string output = outputStem + "netpbm-" + variant.magic + ".pnm";
    measurements.push_back({&variant, DIRECTION_IMPORT, PEER_NETPBM,
                            [input] { return NetpbmRead(input); }, input, {}});
    if (exports) {
        measurements.push_back({&variant, DIRECTION_EXPORT, PEER_NETPBM,
                                [&image, &variant, output] {
                                    return NetpbmWrite(image, variant, output);
                                },
                                output, {}});
    }
    if (ReadByStb(variant)) {
        measurements.push_back({&variant, DIRECTION_IMPORT, PEER_STB,
                                [input] { return StbRead(input); }, input, {}});
    }
}

bool LibrariesDecodeTheImage(const TestImage& image, const Variant& variant,
                             const std::string& input) {
    bool same = true;
    if (!NetpbmRead(input, &image, variant.format)) {
        std::fprintf(stderr, "%s %s: netpbm does not decode the image's rows\n", variant.magic,
                     TextureName(image.texture));
        same = false;
    }
    if (ReadByStb(variant) && !StbRead(input, &image, variant.format)) {
        std::fprintf(stderr, "%s %s: stb_image does not decode the image's pixels\n",
                     variant.magic, TextureName(image.texture));
        same = false;
    }
    return same;
}

}  // namespace bench
