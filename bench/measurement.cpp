/*
 * Times an operation over repeated runs and reduces the times to medians, throughput and paired
 * comparisons. SetRepeats comes first and fixes how many operations make a run; TimeRun then
 * stores one per-operation time for a successful run. The paired figures match two measurements by
 * run index, so both must be timed in the same rounds.
 */
#include "measurement.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace bench {

namespace {

// Wall-clock seconds of `count` operations in a row; negative when one failed.
double Elapsed(Measurement& measurement, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        if (!measurement.run()) return -1;
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

// Sorts a copy, because pairing by run index needs the stored times left in run order. An even
// count averages the middle two: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> figures) {
    if (figures.empty()) return 0;
    std::sort(figures.begin(), figures.end());
    const size_t middle = figures.size() / 2;
    return figures.size() % 2 != 0 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

// The median over the runs that both operations had of a figure drawn from
// their two times in the same run; `figure` says false for a run it cannot
// draw one from.
template <typename Figure>
double MedianOfPairedRuns(const Measurement& over, const Measurement& under, Figure figure) {
    std::vector<double> figures;
    for (size_t run = 0; run < over.seconds.size() && run < under.seconds.size(); ++run) {
        double value;
        if (figure(over.seconds[run], under.seconds[run], value)) figures.push_back(value);
    }
    return Median(figures);
}

}  // namespace

const char* PeerName(Peer peer) {
    // In the order of the Peer enumerators, which index it.
    static const char* const kNames[kPeerCount] = {"module", "netpbm", "stb", "floor",
                                                        "16K reads"};
    return kNames[peer];
}

bool SetRepeats(Measurement& measurement, double runSeconds) {
    const double once = Elapsed(measurement, 1);
    if (once < 0) return false;
    // The 1e-9 prevents a division by zero. With runSeconds 0.1 and once 0.03 the quotient 3.33 is
    // cut to 3 and one is added: 4 repeats, about 0.12 s.
    measurement.repeats = once >= runSeconds ? 1 : static_cast<int>(runSeconds / (once + 1e-9)) + 1;
    return true;
}

bool TimeRun(Measurement& measurement) {
    const double seconds = Elapsed(measurement, measurement.repeats);
    if (seconds < 0) return false;
    measurement.seconds.push_back(seconds / measurement.repeats);
    std::error_code error;
    // With an error code, a missing file gives size 0 instead of an exception.
    const auto size = std::filesystem::file_size(measurement.file, error);
    measurement.fileBytes = error ? 0 : static_cast<uint64_t>(size);
    return true;
}

double MedianSeconds(const Measurement& measurement) { return Median(measurement.seconds); }

double MedianRatio(const Measurement& over, const Measurement& under) {
    return MedianOfPairedRuns(over, under, [](double overSeconds, double underSeconds, double& ratio) {
        ratio = overSeconds / underSeconds;
        return underSeconds > 0;
    });
}

double MedianNanosecondsBeyond(const Measurement& over, const Measurement& under) {
    if (over.fileBytes == 0) return 0;
    const double bytes = static_cast<double>(over.fileBytes);
    return MedianOfPairedRuns(over, under, [bytes](double overSeconds, double underSeconds,
                                                   double& beyond) {
        // 0.030 s against 0.010 s for 20,000,000 bytes gives 1 ns per byte; negative when the
        // first operation was the faster.
        beyond = (overSeconds - underSeconds) * 1e9 / bytes;
        return true;
    });
}

double MegabytesPerSecond(const Measurement& measurement) {
    const double seconds = MedianSeconds(measurement);
    return seconds > 0 ? static_cast<double>(measurement.fileBytes) / seconds / 1e6 : 0;
}

}  // namespace bench
