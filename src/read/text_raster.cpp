// P1, P2 and P3 rasters: pixels and decimal samples read through a chunk of the
// file. Runs of plain pixels and short samples between blanks are taken
// several bytes at a time (pixel_scan.h, text_scan.h); whatever else the text holds, and
// whatever straddles the end of a fill, goes byte by byte. A "#" where a blank
// may stand, or right behind a sample's last digit, begins a comment that runs
// to the next line feed or carriage return, as in the header; the scanners stop
// at it.
#include "filedata/filedata.h"
#include "hostapi/report.h"
#include "read/raster_read.h"
#include "read/scanner_choice.h"
#include "blockscan/pixel_scan.h"
#include "blockscan/text_scan.h"
#include "pnm/byte_classes.h"

constexpr UINT kChunkSize = 16384;

// Every value of one to three digits.
constexpr unsigned kShortValues = 1000;

// Where a read stands in its chunk. The loops copy it into a local, so that it
// stays in registers while they scan.
struct ChunkCursor {
    const BYTE* next;  // the byte to take next
    const BYTE* end;   // behind the last byte of the fill
};

// The chunk belongs to one read, so text reads on several threads do not meet.
// The byte behind the last one of a fill is always kStopByte, and so are the
// block scanner's bytes before the first one.
struct Chunk {
    HFILE file;
    ChunkCursor at;
    textscan::ShortSampleTaker samples;
    pixelscan::PixelTaker pixels;
    BYTE levels[kShortValues];  // what the host receives for each short sample
    BYTE* bytes;                // the fills, in `text` behind the look-behind bytes
    BYTE text[textscan::kLookBehind + kChunkSize + 1];
};

namespace {

// A sample as the host receives it, for the short samples' table and for
// longer samples alike.
template <typename Wide>
inline BYTE SampleLevel(Wide value, const RasterRead& read) {
    return HostSample(value, read.scaleMax, read.lastLevel);
}

// Neither whitespace nor a digit: the scanning loops stop at the end of a fill
// without testing for it per byte, and only there look whether it is the end.
constexpr BYTE kStopByte = 0;

// Above every maxValue a header can hold: all larger samples end up the same.
constexpr uint64_t kSampleCeiling = 0x80000000u;

enum Fill { FILL_BYTES, FILL_END, FILL_FAILED };

// The value of a decimal digit; 10 or more for any other byte. A subtraction
// and one comparison per byte, where the class table would cost a load.
inline unsigned DigitValue(BYTE byte) { return static_cast<unsigned>(byte) - '0'; }
constexpr unsigned kNotDigit = 10;

// The next piece of the raster text; a fill of 0 bytes is the end of the file.
Fill FillChunk(Chunk& chunk) {
    UINT count = _lread(chunk.file, chunk.bytes, kChunkSize);
    if (count == static_cast<UINT>(HFILE_ERROR)) {
        REPORT_FAILURE(ERR_READ, kSiteReader);
        return FILL_FAILED;
    }
    chunk.bytes[count] = kStopByte;
    chunk.at = ChunkCursor{chunk.bytes, chunk.bytes + count};
    return count == 0 ? FILL_END : FILL_BYTES;
}

// The next fill, where the text must go on. False after a report when the
// file ends or the fill fails.
bool FillToGoOn(Chunk& chunk, ChunkCursor& at) {
    const Fill fill = FillChunk(chunk);
    at = chunk.at;
    if (fill == FILL_END) REPORT_FAILURE(ERR_READ, kSiteReader);
    return fill == FILL_BYTES;
}

// Moves the cursor from a comment's "#" past the line end that closes it,
// across fills. False after a report when the text ends first or a fill fails.
bool SkipComment(Chunk& chunk, ChunkCursor& at) {
    for (;;) {
        while (at.next != at.end && !pnm::IsLineEnd(*at.next)) ++at.next;
        if (at.next != at.end) {
            ++at.next;
            return true;
        }
        if (!FillToGoOn(chunk, at)) return false;
    }
}

// Moves the cursor past whitespace and comments, across fills, to the first
// byte of the next pixel or sample. False after a report when the text ends
// first or a fill fails.
inline bool ToUnitStart(Chunk& chunk, ChunkCursor& at) {
    for (;;) {
        while (pnm::IsSpace(*at.next)) ++at.next;
        if (at.next != at.end) {
            if (*at.next != pnm::kCommentMark) return true;
            if (!SkipComment(chunk, at)) return false;
        } else if (!FillToGoOn(chunk, at)) {
            return false;
        }
    }
}

// One byte per pixel: "0" is white and sets its bit, "1" black. As many as
// the pixel scanner takes, then one byte by byte, and so on; each keeps the
// row byte of the pixels taken last with 0 behind them, so the last byte of
// the row ends with padding bits 0.
bool FillBitRow(RasterRead& read) {
    Chunk& chunk = *read.chunk;
    ChunkCursor at = chunk.at;
    BYTE* const row = read.row;
    const uint32_t width = static_cast<uint32_t>(read.width);
    const pixelscan::PixelScan takePixels = chunk.pixels.take;
    const size_t reach = chunk.pixels.reach;
    uint32_t pixel = 0;
    for (;;) {
        if (static_cast<size_t>(at.end - at.next) >= reach)
            pixel = takePixels(at.next, at.end, row, pixel, width);
        if (pixel == width) break;
        if (!ToUnitStart(chunk, at)) return false;
        const BYTE byte = *at.next++;
        if (byte != '0' && byte != '1') {
            REPORT_FAILURE(ERR_READ, kSiteReader);
            return false;
        }
        const unsigned bit = pixel & 7;
        BYTE& bits = row[pixel >> 3];
        bits = static_cast<BYTE>((bit == 0 ? 0u : bits) | (byte == '0' ? 0x80u >> bit : 0u));
        ++pixel;
    }
    chunk.at = at;
    return true;
}

// A sample of one to three digits whose ending byte lies inside the fill, as
// nearly every sample is, taken in one step: its value, and the cursor moved
// past the ending byte, or onto it where it begins a comment. False, with
// nothing moved, for any other sample. The first byte is a digit; the stop
// byte behind the fill keeps every look inside the chunk.
inline bool TakeShortSample(ChunkCursor& at, uint32_t& value) {
    const BYTE* const first = at.next;
    const unsigned high = DigitValue(first[0]);
    const unsigned middle = DigitValue(first[1]);
    const BYTE* ending;
    if (middle >= kNotDigit) {
        value = high;
        ending = first + 1;
    } else {
        const unsigned low = DigitValue(first[2]);
        if (low >= kNotDigit) {
            value = high * 10 + middle;
            ending = first + 2;
        } else {
            if (DigitValue(first[3]) < kNotDigit) return false;
            value = high * 100 + middle * 10 + low;
            ending = first + 3;
        }
    }
    // At the end of the fill the number may go on in the next one.
    if (ending == at.end) return false;
    at.next = ending + (*ending != pnm::kCommentMark);
    return true;
}

// Any sample, digit by digit across fills. The byte that ends it is used up
// unless it begins a comment, and the end of the file ends it too. False
// after a report.
bool TakeSample(Chunk& chunk, ChunkCursor& at, uint64_t& value) {
    value = 0;
    for (;;) {
        unsigned digit;
        while ((digit = DigitValue(*at.next)) < kNotDigit) {
            // Once past the ceiling the sample is the largest whatever follows.
            if (value < kSampleCeiling) value = value * 10 + digit;
            ++at.next;
        }
        if (at.next != at.end) {
            at.next += *at.next != pnm::kCommentMark;
            return true;
        }
        const Fill fill = FillChunk(chunk);
        at = chunk.at;
        if (fill != FILL_BYTES) return fill == FILL_END;
    }
}

// Decimal samples, each begun by a digit: as many as the block scanner takes,
// then one byte by byte, and so on.
bool FillSampleRow(RasterRead& read) {
    Chunk& chunk = *read.chunk;
    ChunkCursor at = chunk.at;
    BYTE* const row = read.row;
    const uint32_t samples = read.rowBytes;
    const BYTE* const levels = chunk.levels;
    const textscan::ShortSampleScan takeShortSamples = chunk.samples.take;
    const size_t reach = chunk.samples.reach;
    uint32_t k = 0;
    for (;;) {
        if (static_cast<size_t>(at.end - at.next) >= reach)
            k = takeShortSamples(at.next, at.end, row, k, samples, levels);
        if (k == samples) break;
        // Mostly the byte behind the last sample's ending byte begins the next.
        if (DigitValue(*at.next) >= kNotDigit) {
            if (!ToUnitStart(chunk, at)) return false;
            if (DigitValue(*at.next) >= kNotDigit) {
                REPORT_FAILURE(ERR_READ, kSiteReader);
                return false;
            }
        }
        uint32_t shortValue;
        if (TakeShortSample(at, shortValue)) {
            row[k++] = levels[shortValue];
            continue;
        }
        uint64_t value;
        if (!TakeSample(chunk, at, value)) return false;
        row[k++] = SampleLevel(value, read);
    }
    chunk.at = at;
    return true;
}

}  // namespace

LONG ReadTextRaster(RasterRead& read, const FormatConstants& format) {
    Chunk chunk;
    chunk.file = read.file;
    chunk.bytes = chunk.text + textscan::kLookBehind;
    for (unsigned i = 0; i < textscan::kLookBehind; ++i) chunk.text[i] = kStopByte;
    if (FillChunk(chunk) == FILL_FAILED) return kReadFailed;
    read.chunk = &chunk;
    RowFill fill = FillBitRow;
    if (format.samplesPerPixel == 0) {
        chunk.pixels = pixelscan::PixelTakerOf(PixelScannerHere());
    } else {
        chunk.samples = textscan::ShortSampleTakerOf(TextScannerHere(SamplesAreLevels(read)));
        for (uint32_t value = 0; value < kShortValues; ++value)
            chunk.levels[value] = SampleLevel(value, read);
        fill = FillSampleRow;
    }
    return DeliverRows(read, fill);
}
