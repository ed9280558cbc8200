#include "floor_peer.h"

#include <cctype>
#include <vector>

#include "platform.h"
#include "pnm/header_grammar.h"

namespace bench {

namespace {

uint64_t PieceBytes(uint64_t fileBytes, int32_t rows) {
    const uint64_t pieces = rows > 0 ? static_cast<uint64_t>(rows) : 1;
    return (fileBytes + pieces - 1) / pieces;
}

// The text readers' fill.
constexpr uint64_t kFillBytes = 16384;

bool ReadInPieces(const std::string& path, uint64_t fileBytes, uint64_t pieceBytes) {
    HFILE file = OpenForRead(path);
    if (file == HFILE_ERROR) return false;
    std::vector<char> piece(pieceBytes);
    uint64_t total = 0;
    long got = 1;
    while (total < fileBytes && got > 0) {
        got = ReadOnce(file, piece.data(), piece.size());
        total += got > 0 ? static_cast<uint64_t>(got) : 0;
    }
    CloseFile(file);
    return total == fileBytes;
}

// Where the raster of a header as the benchmark writes it begins: behind the
// magic, the width and height, the maximum value (not for bitmaps) and one
// blank; 0 when the bytes hold no such header.
uint64_t RasterOffset(const char* bytes, uint64_t count) {
    if (count < 2) return 0;
    const int fields = bytes[1] == '1' || bytes[1] == '4' ? 3 : 4;
    uint64_t at = 0;
    for (int field = 0; field < fields; ++field) {
        while (at < count && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        if (at == count) return 0;
        while (at < count && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    }
    return at < count ? at + 1 : 0;
}

}  // namespace

bool FloorRead(const std::string& path, uint64_t fileBytes, int32_t rows) {
    return ReadInPieces(path, fileBytes, PieceBytes(fileBytes, rows));
}

bool FillReads(const std::string& path, uint64_t fileBytes) {
    HFILE file = OpenForRead(path);
    if (file == HFILE_ERROR) return false;
    std::vector<char> fill(kFillBytes);
    const long window = ReadOnce(file, fill.data(), pnm::kHeaderWindowSize);
    const uint64_t raster = window > 0 ? RasterOffset(fill.data(), static_cast<uint64_t>(window)) : 0;
    bool complete = raster != 0 && SeekTo(file, static_cast<long>(raster));
    uint64_t total = raster;
    long got = 1;
    while (complete && total < fileBytes && got > 0) {
        got = ReadOnce(file, fill.data(), fill.size());
        total += got > 0 ? static_cast<uint64_t>(got) : 0;
    }
    CloseFile(file);
    return complete && total == fileBytes;
}

bool FloorWrite(const std::string& path, uint64_t fileBytes, int32_t rows) {
    HFILE file = CreateForWrite(path);
    if (file == HFILE_ERROR) return false;
    std::vector<char> piece(PieceBytes(fileBytes, rows), '7');
    uint64_t left = fileBytes;
    bool complete = true;
    while (left > 0 && complete) {
        const size_t size = left < piece.size() ? static_cast<size_t>(left) : piece.size();
        complete = WriteOnce(file, piece.data(), size) == static_cast<long>(size);
        left -= size;
    }
    CloseFile(file);
    return complete;
}

}  // namespace bench
