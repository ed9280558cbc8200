// libnetpbm: pnm_readpaminit and pnm_readpamrow, pnm_writepaminit and
// pnm_writepamrow. A failure inside netpbm ends the process with its message.
#include <netpbm/pam.h>

#include <cstdio>
#include <cstring>

#include "library_peers.h"

namespace bench {

namespace {

// Where the touched samples go, so that touching them is not optimised away.
volatile unsigned long touchedSamples;

// Text or binary is not decided here; NetpbmWrite sets that through plainformat. The return after
// the switch covers values outside the three cases.
int NetpbmFormat(FormatId format) {
    switch (format) {
        case FMT_PBM: return PBM_FORMAT;
        case FMT_PGM: return PGM_FORMAT;
        case FMT_PPM: return PPM_FORMAT;
    }
    return PPM_FORMAT;
}

const char* TupleType(FormatId format) {
    switch (format) {
        case FMT_PBM: return PAM_PBM_TUPLETYPE;
        case FMT_PGM: return PAM_PGM_TUPLETYPE;
        case FMT_PPM: return PAM_PPM_TUPLETYPE;
    }
    return PAM_PPM_TUPLETYPE;
}

// Unpacks one host row into netpbm tuples. PBM pixels are bits, highest first, with a set bit for
// white: x = 10 is byte 1, mask 0x20. Other formats hold one byte per sample, so for PPM x = 2, s
// = 1 reads byte 7.
void ToTuples(const uint8_t* bytes, FormatId format, int32_t width, tuple* row) {
    if (format == FMT_PBM) {
        for (int32_t x = 0; x < width; ++x) {
            const bool white = (bytes[x / 8] & (0x80u >> (x % 8))) != 0;
            row[x][0] = white ? PAM_PBM_WHITE : PAM_PBM_BLACK;
        }
        return;
    }
    const int samples = format == FMT_PPM ? 3 : 1;
    for (int32_t x = 0; x < width; ++x) {
        for (int s = 0; s < samples; ++s) row[x][s] = bytes[x * samples + s];
    }
}

}  // namespace

// Has to run before other netpbm calls; the name given is the one netpbm puts in front of its
// messages.
void StartNetpbm(const char* program) { pm_init(program, 0); }

bool NetpbmRead(const std::string& path, const TestImage* expect, FormatId format) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    struct pam pam;
    pnm_readpaminit(file, &pam, PAM_STRUCT_SIZE(tuple_type));
    tuple* row = pnm_allocpamrow(&pam);
    unsigned long touched = 0;
    // A file of another size starts out as not the same. Its rows are still read, but the
    // comparison is skipped, which matters because want is allocated for the file's width while
    // ToTuples fills the expected width.
    bool same = expect == nullptr ||
                (pam.width == expect->width && pam.height == expect->height);
    tuple* want = expect != nullptr ? pnm_allocpamrow(&pam) : nullptr;
    for (int y = 0; y < pam.height; ++y) {
        pnm_readpamrow(&pam, row);
        if (pam.width > 0) touched += row[0][0] + row[pam.width - 1][pam.depth - 1];
        if (expect == nullptr || !same) continue;
        ToTuples(HostRow(*expect, format, y), format, expect->width, want);
        for (int x = 0; x < pam.width; ++x) {
            for (unsigned s = 0; s < pam.depth; ++s) same = same && row[x][s] == want[x][s];
        }
    }
    if (want != nullptr) pnm_freepamrow(want);
    pnm_freepamrow(row);
    touchedSamples = touched;
    // fclose stands on the left so that the file is closed even when the samples differ.
    return std::fclose(file) == 0 && same;
}

bool NetpbmWrite(const TestImage& image, const Variant& variant, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    struct pam pam;
    // Zeroing covers the fields that are not set below; len tells netpbm that the members up to
    // tuple_type are valid.
    std::memset(&pam, 0, sizeof pam);
    pam.size = sizeof pam;
    pam.len = PAM_STRUCT_SIZE(tuple_type);
    pam.file = file;
    pam.format = NetpbmFormat(variant.format);
    pam.plainformat = variant.text ? 1 : 0;
    pam.width = image.width;
    pam.height = image.height;
    pam.depth = variant.format == FMT_PPM ? 3 : 1;
    // PBM tuples hold 0 or 1, the others 0 to 255, so one byte per sample is enough for all three.
    pam.maxval = variant.format == FMT_PBM ? 1 : 255;
    pam.bytes_per_sample = 1;
    std::strcpy(pam.tuple_type, TupleType(variant.format));
    pnm_writepaminit(&pam);
    // The row is allocated from the width and depth in pam, so those must be set by now.
    tuple* row = pnm_allocpamrow(&pam);
    for (int32_t y = 0; y < image.height; ++y) {
        ToTuples(HostRow(image, variant.format, y), variant.format, image.width, row);
        pnm_writepamrow(&pam, row);
    }
    pnm_freepamrow(row);
    return std::fclose(file) == 0;
}

}  // namespace bench
