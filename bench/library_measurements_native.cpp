#include "library_peers.h"

namespace bench {

void StartLibraries(const char* program) { StartNetpbm(program); }

void AddLibraryMeasurements(const TestImage& image, const Variant& variant,
                            const std::string& input, const std::string& outputStem,
                            std::vector<Measurement>& measurements) {
    const std::string output = outputStem + "netpbm-" + variant.magic + ".pnm";
    measurements.push_back({&variant, DIRECTION_IMPORT, PEER_NETPBM,
                            [input] { return NetpbmRead(input); }, input, {}});
    measurements.push_back({&variant, DIRECTION_EXPORT, PEER_NETPBM,
                            [&image, &variant, output] {
                                return NetpbmWrite(image, variant, output);
                            },
                            output, {}});
    // stb_image reads binary PNM only.
    if (!variant.text && variant.format != FMT_PBM) {
        measurements.push_back({&variant, DIRECTION_IMPORT, PEER_STB,
                                [input] { return StbRead(input); }, input, {}});
    }
}

}  // namespace bench
