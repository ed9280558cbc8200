// The benchmark: one run writes the six variant files of a deterministic
// image, checks that the module reads them to the image's rows and writes them
// back byte for byte, then times the module's import and export beside the
// peers, interleaved run by run, and prints the medians as a table.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "floor_peer.h"
#include "long_header.h"
#include "library_peers.h"
#include "measurement.h"
#include "module_api.h"
#include "module_peer.h"
#include "platform.h"
#include "report_table.h"
#include "test_image.h"
#include "variant_files.h"

namespace fs = std::filesystem;

namespace {

using namespace bench;

struct Options {
    int32_t width = 4000;
    int32_t height = 3000;
    int runs = 5;
    double runSeconds = 0.1;  // shorter operations are repeated within one run
    std::vector<std::string> variants;  // empty: all six
    std::string directory;  // empty: a new one under the system's temporary directory
    uint32_t longHeaderBytes = 16u << 20;  // the comment of the long-header comparison
    int memoryChild = -1;   // a run of its own for the memory figure of this measurement
    std::vector<std::string> arguments;  // as given, for those runs
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            options.width = 400;
            options.height = 300;
            options.runs = 3;
            options.runSeconds = 0.01;
            options.longHeaderBytes = 1u << 20;
        } else if (argument == "--runs" && i + 1 < argc) {
            options.runs = std::atoi(argv[++i]);
            if (options.runs < 1) return false;
        } else if (argument == "--variant" && i + 1 < argc) {
            options.variants.push_back(argv[++i]);
        } else if (argument == "--dir" && i + 1 < argc) {
            options.directory = argv[++i];
        } else if (argument == "--memory-child" && i + 1 < argc) {
            options.memoryChild = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    options.arguments.assign(argv + 1, argv + argc);
    return true;
}

// The directory the files go to; `made` tells whether it is ours to remove.
bool PrepareDirectory(Options& options, bool& made) {
    std::error_code error;
    made = options.directory.empty();
    if (made) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        options.directory =
            (fs::temp_directory_path(error) / ("k32pnm-bench-" + std::to_string(stamp))).string();
    }
    fs::create_directories(options.directory, error);
    return fs::is_directory(options.directory, error);
}

std::string InputPath(const Options& options, const Variant& variant) {
    const std::string name = std::string("image-") + variant.magic + ".pnm";
    return (fs::path(options.directory) / name).string();
}

std::string OutputStem(const Options& options) {
    return (fs::path(options.directory) / "out-").string();
}

bool Selected(const Options& options, const Variant& variant) {
    if (options.variants.empty()) return true;
    for (const std::string& magic : options.variants) {
        if (magic == variant.magic) return true;
    }
    return false;
}

// Every row as the image has it, and every byte the module writes as the
// benchmark wrote it; a figure for a wrong result would be worthless.
bool CheckModule(const ModuleApi& api, const TestImage& image, const Options& options,
                 const std::vector<HGLOBAL>& records) {
    bool ok = true;
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        const Variant& variant = kVariants[v];
        if (!Selected(options, variant)) continue;
        const std::string input = InputPath(options, variant);
        const std::string output = OutputStem(options) + "module-check.pnm";
        if (!ModuleImport(api, variant, input, &image)) {
            std::fprintf(stderr, "%s: the module's import does not give the image's rows\n",
                         variant.magic);
            ok = false;
        }
        if (!ModuleExport(api, variant, image, records[v], output) ||
            !SameFileBytes(input, output)) {
            std::fprintf(stderr, "%s: the module's export differs from the expected bytes\n",
                         variant.magic);
            ok = false;
        }
        std::error_code error;
        fs::remove(output, error);
    }
    return ok;
}

std::vector<Measurement> PlanMeasurements(const ModuleApi& api, const TestImage& image,
                                          const Options& options,
                                          const std::vector<HGLOBAL>& records) {
    std::vector<Measurement> plan;
    const std::string stem = OutputStem(options);
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        const Variant& variant = kVariants[v];
        if (!Selected(options, variant)) continue;
        const std::string input = InputPath(options, variant);
        const std::string moduleOutput = stem + "module-" + variant.magic + ".pnm";
        const std::string floorOutput = stem + "floor-" + variant.magic + ".pnm";
        const uint64_t inputBytes = fs::file_size(input);
        const int32_t rows = image.height;
        HGLOBAL record = records[v];
        plan.push_back({&variant, DIRECTION_IMPORT, PEER_MODULE,
                        [&api, &variant, input] { return ModuleImport(api, variant, input); },
                        input, {}});
        plan.push_back({&variant, DIRECTION_EXPORT, PEER_MODULE,
                        [&api, &variant, &image, record, moduleOutput] {
                            return ModuleExport(api, variant, image, record, moduleOutput);
                        },
                        moduleOutput, {}});
        plan.push_back({&variant, DIRECTION_IMPORT, PEER_FLOOR,
                        [input, inputBytes, rows] { return FloorRead(input, inputBytes, rows); },
                        input, {}});
        plan.push_back({&variant, DIRECTION_EXPORT, PEER_FLOOR,
                        [floorOutput, inputBytes, rows] {
                            return FloorWrite(floorOutput, inputBytes, rows);
                        },
                        floorOutput, {}});
        AddLibraryMeasurements(image, variant, input, stem, plan);
    }
    return plan;
}

// A first run, not counted, sets how often each operation repeats within a
// run. Then each run takes every measurement in turn, so that a drift of the
// machine's speed touches all of them alike.
bool RunAll(std::vector<Measurement>& plan, const Options& options) {
    for (int run = -1; run < options.runs; ++run) {
        for (Measurement& measurement : plan) {
            const bool ok = run < 0 ? SetRepeats(measurement, options.runSeconds)
                                    : TimeRun(measurement);
            if (!ok) {
                std::fprintf(stderr, "%s: a run of %s failed\n", measurement.variant->magic,
                             PeerName(measurement.peer));
                return false;
            }
        }
    }
    return true;
}

// Each figure from a fresh run of this program that does nothing but set up
// and then the one operation, so that no memory the benchmark freed earlier
// is already resident when the operation wants it. The index one past the
// plan measures an operation that does nothing: what the measuring itself
// costs.
MemoryFigures MeasureMemory(const std::vector<Measurement>& plan, const Options& options) {
    MemoryFigures figures{{}, -1};
    for (size_t index = 0; index <= plan.size(); ++index) {
        if (index < plan.size() && plan[index].peer == PEER_FLOOR) continue;
        std::vector<std::string> arguments = options.arguments;
        arguments.insert(arguments.end(), {"--dir", options.directory, "--memory-child",
                                           std::to_string(index)});
        long kib = 0;
        if (!RunSelfForNumber(arguments, kib)) continue;
        if (index < plan.size()) {
            figures.operations.push_back({&plan[index], kib});
        } else {
            figures.nothingKiB = kib;
        }
    }
    return figures;
}

// The records a host holds for the files, one per selected variant.
std::vector<HGLOBAL> ScanFiles(const ModuleApi& api, const Options& options) {
    std::vector<HGLOBAL> records(std::size(kVariants), nullptr);
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        if (Selected(options, kVariants[v]))
            records[v] = ScannedRecord(api, kVariants[v], InputPath(options, kVariants[v]));
    }
    return records;
}

bool AllScanned(const Options& options, const std::vector<HGLOBAL>& records) {
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        if (Selected(options, kVariants[v]) && records[v] == nullptr) return false;
    }
    return true;
}

void FreeRecords(const std::vector<HGLOBAL>& records) {
    for (HGLOBAL record : records) {
        if (record != nullptr) FreeRecord(record);
    }
}

// The files the benchmark made, and the directory when it made that too.
void RemoveFiles(const Options& options, bool madeDirectory) {
    std::error_code error;
    if (madeDirectory) {
        fs::remove_all(options.directory, error);
        return;
    }
    for (const auto& entry : fs::directory_iterator(options.directory, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("image-", 0) == 0 || name.rfind("out-", 0) == 0)
            fs::remove(entry.path(), error);
    }
}

// The child's part: one operation of the plan on the files the parent wrote,
// its figure printed for the parent.
int MemoryChild(const ModuleApi& api, const Options& options) {
    const TestImage image = MakeTestImage(options.width, options.height);
    const std::vector<HGLOBAL> records = ScanFiles(api, options);
    std::vector<Measurement> plan;
    if (AllScanned(options, records)) plan = PlanMeasurements(api, image, options, records);
    long kib = 0;
    const size_t index = static_cast<size_t>(options.memoryChild);
    const std::function<bool()> nothing = [] { return true; };
    const bool ok = index <= plan.size() &&
                    ResidentGrowthKiB(index < plan.size() ? plan[index].run : nothing, kib);
    if (ok) std::printf("%ld\n", kib);
    FreeRecords(records);
    return ok ? 0 : 1;
}

int Benchmark(const ModuleApi& api, Options& options) {
    bool madeDirectory = false;
    if (!PrepareDirectory(options, madeDirectory)) {
        std::fprintf(stderr, "cannot make the directory %s\n", options.directory.c_str());
        return 1;
    }
    const TestImage image = MakeTestImage(options.width, options.height);
    bool ok = true;
    for (const Variant& variant : kVariants) {
        if (Selected(options, variant))
            ok = ok && WriteVariantFile(image, variant, InputPath(options, variant));
    }
    const std::vector<HGLOBAL> records = ScanFiles(api, options);
    ok = ok && AllScanned(options, records);
    if (!ok) {
        std::fprintf(stderr, "cannot write or scan the files in %s\n",
                     options.directory.c_str());
    }
    ok = ok && CheckModule(api, image, options, records);

    std::vector<Measurement> plan;
    if (ok) {
        plan = PlanMeasurements(api, image, options, records);
        ok = RunAll(plan, options);
    }
    if (ok) {
        const MemoryFigures memory = MeasureMemory(plan, options);
        PrintThroughputTable(plan, image, options.runs);
        PrintMemoryTable(memory, image);
        ok = CompareLongHeader(api, options.directory, options.longHeaderBytes, options.runs,
                               options.runSeconds);
    }
    FreeRecords(records);
    RemoveFiles(options, madeDirectory);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--quick] [--runs N] [--variant P1..P6]... [--dir DIRECTORY]\n",
                     argv[0]);
        return 2;
    }
    StartLibraries(argv[0]);
    ModuleApi api{};
    std::string error;
    if (!LoadModule(api, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return options.memoryChild >= 0 ? MemoryChild(api, options) : Benchmark(api, options);
}
