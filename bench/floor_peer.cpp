#include "floor_peer.h"

#include <vector>

#include "platform.h"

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

}  // namespace

bool FloorRead(const std::string& path, uint64_t fileBytes, int32_t rows) {
    return ReadInPieces(path, fileBytes, PieceBytes(fileBytes, rows));
}

bool FillReads(const std::string& path, uint64_t fileBytes) {
    return ReadInPieces(path, fileBytes, kFillBytes);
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
