#include "write_check.h"

#include <iterator>

#include "contract.h"
#include "import_check.h"
#include "write_support.h"

namespace {

struct Variant {
    FormatId format;
    int32_t asciiType;  // 1 text, 0 binary
};

// In the order of the magic digits.
const Variant kVariants[] = {
    {FMT_PBM, 1}, {FMT_PGM, 1}, {FMT_PPM, 1}, {FMT_PBM, 0}, {FMT_PGM, 0}, {FMT_PPM, 0},
};
constexpr int32_t kWidths = 301;
constexpr int32_t kHeights = 41;
constexpr size_t kHeaderBytes = 4;

struct Image {
    Variant variant;
    int32_t width;
    int32_t height;
    Rows rows;
};

Image DecodeImage(const uint8_t* data, size_t size) {
    auto at = [&](size_t i) -> uint32_t { return i < size ? data[i] : 0; };
    const Variant variant = kVariants[at(0) % std::size(kVariants)];
    const int32_t width = static_cast<int32_t>((at(1) | at(2) << 8) % kWidths);
    const int32_t height = static_cast<int32_t>(at(3) % kHeights);
    const uint8_t* content = data + (size < kHeaderBytes ? size : kHeaderBytes);
    const size_t contentSize = size < kHeaderBytes ? 0 : size - kHeaderBytes;

    Image image{variant, width, height, Rows(static_cast<size_t>(height))};
    const size_t rowBytes = static_cast<size_t>(HostRowBytes(Format(variant.format), width));
    size_t next = 0;
    for (std::vector<BYTE>& row : image.rows) {
        row.resize(rowBytes);
        for (BYTE& byte : row) byte = contentSize == 0 ? 0 : content[next++ % contentSize];
    }
    return image;
}

}  // namespace

void CheckWriteRoundTrip(const uint8_t* data, size_t size) {
    const Image image = DecodeImage(data, size);
    const FormatId id = image.variant.format;
    HostDoubles_Reset();
    inject::Reset();

    HGLOBAL record =
        write_support::NewOwnRecord(id, image.variant.asciiType, image.width, image.height);
    const write_support::ExportRun run = write_support::RunExport(id, record, image.rows);
    Require(run.result == 1, "FileWrite of an own record succeeds");
    Require(Reports().empty(), "a successful write reports nothing");
    Require(LockCount(record) == 0, "the write unlocks the record");
    Require(inject::LiveAllocations().empty(), "the write frees what it allocated");
    Require(run.requests.size() == image.rows.size(), "the write asks for every row once");
    for (size_t r = 0; r < run.requests.size(); ++r) {
        Require(run.requests[r].args[2] == static_cast<LONG>(r) &&
                    run.requests[r].args[3] == image.width,
                "the write asks for rows 0 to height - 1 in order, each as wide as the record");
    }
    FreeHostRecord(record);

    const CheckedImport back = ImportChecked(id, run.file, true);
    Require(back.scanned, "the written file scans");
    Require(back.width == image.width && back.height == image.height,
            "the scan finds the written size");
    Require(back.asciiType == image.variant.asciiType, "the scan finds the written variant");
    Require(back.read == 1, "the written file reads completely");
    for (size_t r = 0; r < image.rows.size(); ++r) {
        Require(PixelBits(back.rows[r], id, image.width) ==
                    PixelBits(image.rows[r], id, image.width),
                "the rows read back are the rows written");
    }
}
