// One timed operation of the benchmark and the figures drawn from its runs.
#ifndef K32PNM_BENCH_MEASUREMENT_H
#define K32PNM_BENCH_MEASUREMENT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "test_image.h"

namespace bench {

enum Direction { DIRECTION_IMPORT, DIRECTION_EXPORT };

// Who does the work; the module first, so that its column leads the table.
// PEER_FILLS reads a text file in the text readers' 16384-byte fills.
enum Peer { PEER_MODULE, PEER_NETPBM, PEER_STB, PEER_FLOOR, PEER_FILLS, kPeerCount };

const char* PeerName(Peer peer);  // "module", "netpbm", "stb", "floor", "16K reads"

struct Measurement {
    const Variant* variant;
    Direction direction;
    Peer peer;
    std::function<bool()> run;  // true when the operation succeeded
    std::string file;           // the file read or written, whose size the throughput counts
    std::vector<double> seconds;  // per operation, one figure per counted run
    uint64_t fileBytes = 0;       // of `file` after the last run
    int repeats = 1;              // operations per run, so that a run is not too short to time
    Texture texture = TEXTURE_SMOOTH;  // of the image in `file`
};

// Sets `repeats` from one untimed-for-the-table run so that a run lasts at
// least `runSeconds`; false when the operation failed.
bool SetRepeats(Measurement& measurement, double runSeconds);

// Runs the operation `repeats` times and adds the wall-clock time of one;
// false when it failed.
bool TimeRun(Measurement& measurement);

double MedianSeconds(const Measurement& measurement);

// The median over the runs of one operation's time over another's in the same
// run: taken one right after the other, the two see the machine alike, which
// on a machine whose speed drifts from run to run the medians of each do not.
double MedianRatio(const Measurement& over, const Measurement& under);

// The median over the runs of what one operation's time adds to another's in
// the same run, in nanoseconds per byte of the first one's file: what a text
// import spends beyond its reads, which, unlike the ratio, does not grow when
// the reads get faster.
double MedianNanosecondsBeyond(const Measurement& over, const Measurement& under);

// Millions of file bytes per second at the median time.
double MegabytesPerSecond(const Measurement& measurement);

}  // namespace bench

#endif
