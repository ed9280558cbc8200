// libFuzzer entry of an import target: the input is a file offered to the
// format that K32PNM_FUZZ_FORMAT names (built once per format).
#include <cstdint>
#include <string>

#include "import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImportChecked(K32PNM_FUZZ_FORMAT, std::string(reinterpret_cast<const char*>(data), size), false);
    return 0;
}
