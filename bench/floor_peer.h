// The floor: what moving a file's bytes costs with one system read or write
// per image row and nothing else, the least any row-by-row reader or writer
// can spend.
#ifndef K32PNM_BENCH_FLOOR_PEER_H
#define K32PNM_BENCH_FLOOR_PEER_H

#include <cstdint>
#include <string>

namespace bench {

// Reads the whole file, `fileBytes` long, in `rows` reads of equal length
// (the header goes with the first rows; a binary raster's row is then its
// row length rounded up by a byte or two).
bool FloorRead(const std::string& path, uint64_t fileBytes, int32_t rows);

// Writes `fileBytes` to a new file in `rows` writes the same way.
bool FloorWrite(const std::string& path, uint64_t fileBytes, int32_t rows);

}  // namespace bench

#endif
