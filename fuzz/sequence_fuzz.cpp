// libFuzzer entry of the sequence target: the input chooses calls on a pool of
// files and records (see sequence_check.h), checked after every one.
#include "sequence_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckSequence(data, size);
    return 0;
}
