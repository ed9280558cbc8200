// The writer's round trip: an image described by fuzz bytes, written through
// the format's FileWrite into a file and read back by the same format.
//
// The bytes, each missing one read as 0:
//   byte 0      the variant, 0 to 5 for P1 to P6 (modulo 6)
//   bytes 1, 2  the width, little-endian, modulo 301
//   byte 3      the height, modulo 41
//   the rest    the host rows' bytes, top row first, repeated as far as the
//               rows need them; zeros when there are none
#ifndef K32PNM_FUZZ_WRITE_CHECK_H
#define K32PNM_FUZZ_WRITE_CHECK_H

#include <cstddef>
#include <cstdint>

// Aborts unless the write succeeds without a report, frees and unlocks what it
// used, and the read gives back the written size, variant and pixels.
void CheckWriteRoundTrip(const uint8_t* data, size_t size);

#endif
