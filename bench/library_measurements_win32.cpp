// libnetpbm and stb_image exist for the native build only; under Wine the
// module is measured against the floor alone.
#include "library_peers.h"

namespace bench {

void StartLibraries(const char*) {}

void AddLibraryMeasurements(const TestImage&, const Variant&, const std::string&,
                            const std::string&, bool, std::vector<Measurement>&) {}

bool LibrariesDecodeTheImage(const TestImage&, const Variant&, const std::string&) {
    return true;
}

}  // namespace bench
