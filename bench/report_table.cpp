/*
 * Prints the benchmark's results as two fixed-width text tables on standard output: throughput
 * against the peers, and peak memory. Both walk kVariants for their rows and look up the matching
 * measurement for each cell, so the order of the plan does not set the order of the rows. A
 * missing figure in a printed row shows as a dash. Column widths are repeated in the heading and
 * the row formats and must change together.
 */
#include "report_table.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace bench {

namespace {

// Gives the first match, or null. Variants are compared by address, so a measurement must point at
// the same kVariants element that the table loops over; an equal copy would not be found. The
// result points into the plan.
const Measurement* Find(const std::vector<Measurement>& plan, Texture texture,
                        const Variant& variant, Direction direction, Peer peer) {
    for (const Measurement& measurement : plan) {
        if (measurement.texture == texture && measurement.variant == &variant &&
            measurement.direction == direction && measurement.peer == peer)
            return &measurement;
    }
    return nullptr;
}

// A peer's throughput and how many times as fast the module did the same
// image: the peer's median time over the module's.
std::string PeerColumns(const Measurement& module, const Measurement* peer) {
    char text[64];
    if (peer == nullptr) {
        std::snprintf(text, sizeof text, "%10s %8s", "-", "-");
    } else {
        // Divides two separate medians, not paired runs: a peer at 0.030 s against the module's
        // 0.010 s shows 3.00, so above 1 the module was faster.
        std::snprintf(text, sizeof text, "%10.1f %8.2f", MegabytesPerSecond(*peer),
                      MedianSeconds(*peer) / MedianSeconds(module));
    }
    return text;
}

// The text import against reading its file in the readers' fills, right
// after it in each run: the median of the module's time over theirs, so 1 is
// the speed of the reads alone, and of what its time adds to theirs.
std::string FillColumns(const Measurement& module, const Measurement* fills) {
    char text[64];
    if (fills == nullptr) {
        std::snprintf(text, sizeof text, "%10s %8s %7s", "-", "-", "-");
    } else {
        // The module is on top here, the other way round from PeerColumns: 0.012 s against 0.010 s
        // of reads in every run shows 1.20. The bytes divided by are those of the module's file.
        std::snprintf(text, sizeof text, "%10.1f %8.2f %7.3f", MegabytesPerSecond(*fills),
                      MedianRatio(module, *fills), MedianNanosecondsBeyond(module, *fills));
    }
    return text;
}

const char* DirectionName(Direction direction) {
    return direction == DIRECTION_IMPORT ? "import" : "export";
}

}  // namespace

void PrintThroughputTable(const std::vector<Measurement>& plan, int32_t width, int32_t height,
                          int runs) {
    std::printf("K32PNM.fio against its peers in one process: %d x %d images, median of %d "
                "runs\n",
                static_cast<int>(width), static_cast<int>(height), runs);
    std::printf("MB/s: millions of file bytes per second, each of its own file; x peer: the "
                "peer's time over the module's for the same image;\n16K reads: the same file "
                "read as a text import reads it, the header's window and then the raster in "
                "16384-byte fills, right after the module in each run; / reads: the median of "
                "the module's time over theirs;\n+ns/B: the median of what the module's time "
                "adds to theirs, in nanoseconds per file byte\n\n");
    // Fourteen columns: five from the row's own format, two from each of three PeerColumns and
    // three from FillColumns.
    std::printf("%-7s %-7s %-9s %8s %10s %10s %8s %10s %8s %10s %8s %10s %8s %7s\n", "variant",
                "image", "direction", "file MB", PeerName(PEER_MODULE), PeerName(PEER_NETPBM),
                "x netpbm", PeerName(PEER_STB), "x stb", PeerName(PEER_FLOOR), "x floor",
                PeerName(PEER_FILLS), "/ reads", "+ns/B");
    for (Direction direction : {DIRECTION_IMPORT, DIRECTION_EXPORT}) {
        for (Texture texture : kTextures) {
            for (const Variant& variant : kVariants) {
                const Measurement* module = Find(plan, texture, variant, direction, PEER_MODULE);
                // Every comparison needs the module's figure, so a combination without one gets no
                // row, even if a peer was measured.
                if (module == nullptr) continue;
                auto peer = [&](Peer other) {
                    return PeerColumns(*module, Find(plan, texture, variant, direction, other));
                };
                const std::string fills =
                    FillColumns(*module, Find(plan, texture, variant, direction, PEER_FILLS));
                // The strings returned by peer last until this call ends, so their c_str pointers
                // stay valid while it prints.
                std::printf("%-7s %-7s %-9s %8.2f %10.1f %s %s %s %s\n", variant.magic,
                            TextureName(texture), DirectionName(direction),
                            static_cast<double>(module->fileBytes) / 1e6,
                            MegabytesPerSecond(*module), peer(PEER_NETPBM).c_str(),
                            peer(PEER_STB).c_str(), peer(PEER_FLOOR).c_str(), fills.c_str());
            }
        }
    }
}

void PrintMemoryTable(const MemoryFigures& memory, int32_t width, int32_t height) {
    const std::vector<MemoryFigure>& figures = memory.operations;
    if (figures.empty()) return;
    std::printf("\nPeak resident memory above the baseline, KiB: one %d x %d operation of the smooth image in a "
                "fresh process, on a thread of its own (VmHWM at the end less VmRSS at the "
                "start)\n",
                static_cast<int>(width), static_cast<int>(height));
    // Negative stands for no figure. The value is shown for comparison and is not subtracted
    // below.
    if (memory.nothingKiB >= 0) {
        std::printf("The same around an operation that does nothing: %ld KiB, included in every "
                    "figure\n",
                    memory.nothingKiB);
    }
    std::printf("\n");
    struct Column {
        Peer peer;
        Direction direction;
    };
    // stb_image has no writer.
    const Column columns[] = {{PEER_MODULE, DIRECTION_IMPORT}, {PEER_MODULE, DIRECTION_EXPORT},
                              {PEER_NETPBM, DIRECTION_IMPORT}, {PEER_NETPBM, DIRECTION_EXPORT},
                              {PEER_STB, DIRECTION_IMPORT}};
    std::printf("%-7s", "variant");
    for (const Column& column : columns) {
        // A space, 8 characters, a space and two letters make 12, the same as a cell's space and
        // 11 characters.
        std::printf(" %8s %s", PeerName(column.peer),
                    column.direction == DIRECTION_IMPORT ? "im" : "ex");
    }
    std::printf("\n");
    for (const Variant& variant : kVariants) {
        long kib[std::size(columns)];
        bool any = false;
        for (size_t c = 0; c < std::size(columns); ++c) {
            kib[c] = -1;
            // Runs to the end, so the last matching figure wins, unlike in Find. Texture is not
            // compared: the figures must all be of the smooth image that the heading names.
            for (const MemoryFigure& figure : figures) {
                const Measurement& measurement = *figure.measurement;
                if (measurement.variant == &variant && measurement.peer == columns[c].peer &&
                    measurement.direction == columns[c].direction)
                    kib[c] = figure.kib;
            }
            // Zero counts as a figure; a row is dropped only when every column is negative.
            any = any || kib[c] >= 0;
        }
        if (!any) continue;
        std::printf("%-7s", variant.magic);
        for (long figure : kib) {
            if (figure < 0) {
                std::printf(" %11s", "-");
            } else {
                std::printf(" %11ld", figure);
            }
        }
        std::printf("\n");
    }
}

}  // namespace bench
