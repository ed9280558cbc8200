// Replays fuzz inputs as an ordinary test, so that seeds and past findings
// stay regression tests in both builds:
//   fuzz_replay import|write|sequence SECONDS FOLDER...
// `import` offers every file to all three formats' import check, `write` runs
// the writer's round trip on it, `sequence` the calls it chooses. Folders are relative to the source tree. An
// input that runs longer than SECONDS fails, as it times out the fuzzer.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "contract.h"
#include "import_check.h"
#include "sequence_check.h"
#include "write_check.h"

namespace {

using Clock = std::chrono::steady_clock;

void ReplayImport(const std::string& bytes) {
    for (const FormatConstants& format : kFormats) ImportChecked(format.id, bytes, false);
}

void ReplayWrite(const std::string& bytes) {
    CheckWriteRoundTrip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void ReplaySequence(const std::string& bytes) {
    CheckSequence(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The input being replayed and when it began, for the watchdog.
struct Running {
    std::mutex mutex;
    std::string name;  // empty between inputs
    Clock::time_point start;
};

Running running;

void Begin(const std::string& name) {
    std::lock_guard<std::mutex> guard(running.mutex);
    running.name = name;
    running.start = Clock::now();
}

void End() {
    std::lock_guard<std::mutex> guard(running.mutex);
    running.name.clear();
}

// Ends the replay when one input runs longer than the limit: a hang would
// otherwise only show as a slow test.
void StartWatchdog(double seconds) {
    std::thread([seconds] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard<std::mutex> guard(running.mutex);
            std::chrono::duration<double> ran = Clock::now() - running.start;
            if (running.name.empty() || ran.count() <= seconds) continue;
            std::fprintf(stderr, "%s runs longer than %g s\n", running.name.c_str(), seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }).detach();
}

int Usage() {
    std::fprintf(stderr, "usage: fuzz_replay import|write|sequence SECONDS FOLDER...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1];
    void (*replay)(const std::string&) = nullptr;
    if (mode == "import") replay = ReplayImport;
    if (mode == "write") replay = ReplayWrite;
    if (mode == "sequence") replay = ReplaySequence;
    if (replay == nullptr) return Usage();
    StartWatchdog(std::atof(argv[2]));

    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path folder = SourcePath(argv[i]);
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "no folder %s\n", folder.string().c_str());
            return 1;
        }
        bool any = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            any = true;
            InputName() = entry.path().string();
            Begin(InputName());
            replay(ReadWholeFile(InputName()));
            End();
        }
        // A folder that lost its files would otherwise pass unnoticed.
        if (!any) {
            std::fprintf(stderr, "no files in %s\n", folder.string().c_str());
            return 1;
        }
    }
    return 0;
}
