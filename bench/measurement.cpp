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

double Median(std::vector<double> figures) {
    if (figures.empty()) return 0;
    std::sort(figures.begin(), figures.end());
    const size_t middle = figures.size() / 2;
    return figures.size() % 2 != 0 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

}  // namespace

const char* PeerName(Peer peer) {
    static const char* const kNames[kPeerCount] = {"module", "netpbm", "stb", "floor",
                                                        "16K reads"};
    return kNames[peer];
}

bool SetRepeats(Measurement& measurement, double runSeconds) {
    const double once = Elapsed(measurement, 1);
    if (once < 0) return false;
    measurement.repeats = once >= runSeconds ? 1 : static_cast<int>(runSeconds / (once + 1e-9)) + 1;
    return true;
}

bool TimeRun(Measurement& measurement) {
    const double seconds = Elapsed(measurement, measurement.repeats);
    if (seconds < 0) return false;
    measurement.seconds.push_back(seconds / measurement.repeats);
    std::error_code error;
    const auto size = std::filesystem::file_size(measurement.file, error);
    measurement.fileBytes = error ? 0 : static_cast<uint64_t>(size);
    return true;
}

double MedianSeconds(const Measurement& measurement) { return Median(measurement.seconds); }

double MedianRatio(const Measurement& over, const Measurement& under) {
    std::vector<double> ratios;
    for (size_t run = 0; run < over.seconds.size() && run < under.seconds.size(); ++run) {
        if (under.seconds[run] > 0) ratios.push_back(over.seconds[run] / under.seconds[run]);
    }
    return Median(ratios);
}

double MedianNanosecondsBeyond(const Measurement& over, const Measurement& under) {
    if (over.fileBytes == 0) return 0;
    std::vector<double> beyond;
    for (size_t run = 0; run < over.seconds.size() && run < under.seconds.size(); ++run)
        beyond.push_back((over.seconds[run] - under.seconds[run]) * 1e9 /
                         static_cast<double>(over.fileBytes));
    return Median(beyond);
}

double MegabytesPerSecond(const Measurement& measurement) {
    const double seconds = MedianSeconds(measurement);
    return seconds > 0 ? static_cast<double>(measurement.fileBytes) / seconds / 1e6 : 0;
}

}  // namespace bench
