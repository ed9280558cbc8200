// Binary PBM rows: in the file a set bit is black, in the host's rows white.
// The P4 reader and writer turn one into the other in place with this.
#ifndef K32PNM_PNM_INVERT_BITS_H
#define K32PNM_PNM_INVERT_BITS_H

#include <cstdint>
#include <cstring>

// Every bit of the first `count` bytes, eight bytes at a time and the rest one
// by one.
inline void InvertBits(uint8_t* bytes, uint32_t count) {
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        word = ~word;
        std::memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < count; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

#endif
