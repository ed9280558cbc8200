// The floor: what moving a file's bytes costs with one system read or write
// per image row and nothing else, the least any row-by-row reader or writer
// can spend; and the same file read in the text readers' fills.
#ifndef K32PNM_BENCH_FLOOR_PEER_H
#define K32PNM_BENCH_FLOOR_PEER_H

#include <cstdint>
#include <string>

namespace bench {

// Reads the whole file, `fileBytes` long, in `rows` reads of equal length
// (the header goes with the first rows; a binary raster's row is then its
// row length rounded up by a byte or two).
bool FloorRead(const std::string& path, uint64_t fileBytes, int32_t rows);

// Reads the file as a text import must: the header scan's first read at the
// start, then the raster in reads of 16384 bytes, the fills of the text
// readers, from where it begins; the least that any text import through
// those fills spends. (Fills that start behind the header cross a page more
// than fills from the file's start, which the import cannot avoid.)
bool FillReads(const std::string& path, uint64_t fileBytes);

// Writes `fileBytes` to a new file in `rows` writes the same way.
bool FloorWrite(const std::string& path, uint64_t fileBytes, int32_t rows);

}  // namespace bench

#endif
