// libFuzzer entry of the writer target: the input describes an image (see
// write_check.h) that must survive FileWrite and the read back unchanged.
#include "write_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckWriteRoundTrip(data, size);
    return 0;
}
