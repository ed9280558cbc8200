// The benchmark: one run writes the six variant files of two deterministic
// images, a smooth one and uniform noise, checks that the module and every
// peer read them to the image's rows and that the module writes the smooth
// one back byte for byte, then times the module's import (both images) and
// export (the smooth one) beside the peers, interleaved run by run, and prints
// the medians as a table. Given the win32 benchmark, it then times whole
// processes: one import each, the module natively and under Wine against
// netpbm's pamsumm.
#include <windows.h>

#include <algorithm>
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
#include "processor_class.h"
#include "read/scanner_choice.h"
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
    std::string importFile;  // a process that only imports this file with the module
    int importRepeats = 1;   // and imports it so often, printing the fastest after the first
    bool loadOnly = false;   // a process that only loads the module
    bool hold = false;       // a process that loads the module and waits for the end of its input
    std::string wineRun;     // the Wine runner and the win32 benchmark, for whole processes
    std::string wineBench;
    const ProcessorClass* scanner = nullptr;  // named: cpuid answered as its class answers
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
        } else if (argument == "--import" && i + 1 < argc) {
            options.importFile = argv[++i];
        } else if (argument == "--import-repeats" && i + 1 < argc) {
            options.importRepeats = std::atoi(argv[++i]);
            if (options.importRepeats < 1) return false;
        } else if (argument == "--load-only") {
            options.loadOnly = true;
        } else if (argument == "--hold") {
            options.hold = true;
        } else if (argument == "--scanner" && i + 1 < argc) {
            options.scanner = ClassNamed(argv[++i]);
            if (options.scanner == nullptr) return false;
        } else if (argument == "--whole-process" && i + 2 < argc) {
            options.wineRun = argv[++i];
            options.wineBench = argv[++i];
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

std::string InputPath(const Options& options, Texture texture, const Variant& variant) {
    const std::string name =
        std::string("image-") + TextureName(texture) + "-" + variant.magic + ".pnm";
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

typedef std::vector<TestImage> Images;  // one per texture, in the order of kTextures

// Every row as the image has it, from the module and from each peer, and
// every byte the module writes as the benchmark wrote it; a figure for a wrong
// result, or for a peer that does less than the module, would be worthless.
bool CheckModule(const ModuleApi& api, const Images& images, const Options& options,
                 const std::vector<HGLOBAL>& records) {
    bool ok = true;
    for (const TestImage& image : images) {
        for (const Variant& variant : kVariants) {
            if (!Selected(options, variant)) continue;
            const std::string input = InputPath(options, image.texture, variant);
            if (!ModuleImport(api, variant, input, &image)) {
                std::fprintf(stderr, "%s %s: the module's import does not give the image's rows\n",
                             variant.magic, TextureName(image.texture));
                ok = false;
            }
            ok = LibrariesDecodeTheImage(image, variant, input) && ok;
        }
    }
    const TestImage& image = images[TEXTURE_SMOOTH];
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        const Variant& variant = kVariants[v];
        if (!Selected(options, variant)) continue;
        const std::string input = InputPath(options, TEXTURE_SMOOTH, variant);
        const std::string output = OutputStem(options) + "module-check.pnm";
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

// Imports of both images, exports of the smooth one (the noise image's P1 file
// is not in the module's layout).
std::vector<Measurement> PlanMeasurements(const ModuleApi& api, const Images& images,
                                          const Options& options,
                                          const std::vector<HGLOBAL>& records) {
    std::vector<Measurement> plan;
    const std::string stem = OutputStem(options);
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        const Variant& variant = kVariants[v];
        if (!Selected(options, variant)) continue;
        const TestImage& noise = images[TEXTURE_NOISE];
        const std::string noiseInput = InputPath(options, TEXTURE_NOISE, variant);
        const size_t noiseFirst = plan.size();
        plan.push_back({&variant, DIRECTION_IMPORT, PEER_MODULE,
                        [&api, &variant, noiseInput] {
                            return ModuleImport(api, variant, noiseInput);
                        },
                        noiseInput, {}});
        const uint64_t noiseBytes = fs::file_size(noiseInput);
        const int32_t noiseRows = noise.height;
        // The reads right behind the import, whose time the table divides by theirs.
        if (variant.text) {
            plan.push_back({&variant, DIRECTION_IMPORT, PEER_FILLS,
                            [noiseInput, noiseBytes] { return FillReads(noiseInput, noiseBytes); },
                            noiseInput, {}});
        }
        plan.push_back({&variant, DIRECTION_IMPORT, PEER_FLOOR,
                        [noiseInput, noiseBytes, noiseRows] {
                            return FloorRead(noiseInput, noiseBytes, noiseRows);
                        },
                        noiseInput, {}});
        AddLibraryMeasurements(noise, variant, noiseInput, stem, false, plan);
        for (size_t m = noiseFirst; m < plan.size(); ++m) plan[m].texture = TEXTURE_NOISE;

        const TestImage& image = images[TEXTURE_SMOOTH];
        const std::string input = InputPath(options, TEXTURE_SMOOTH, variant);
        const std::string moduleOutput = stem + "module-" + variant.magic + ".pnm";
        const std::string floorOutput = stem + "floor-" + variant.magic + ".pnm";
        const uint64_t inputBytes = fs::file_size(input);
        const int32_t rows = image.height;
        HGLOBAL record = records[v];
        plan.push_back({&variant, DIRECTION_IMPORT, PEER_MODULE,
                        [&api, &variant, input] { return ModuleImport(api, variant, input); },
                        input, {}});
        if (variant.text) {
            plan.push_back({&variant, DIRECTION_IMPORT, PEER_FILLS,
                            [input, inputBytes] { return FillReads(input, inputBytes); }, input,
                            {}});
        }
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
        AddLibraryMeasurements(image, variant, input, stem, true, plan);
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
        if (index < plan.size() &&
            (plan[index].peer == PEER_FLOOR || plan[index].peer == PEER_FILLS ||
             plan[index].texture != TEXTURE_SMOOTH))
            continue;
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
        if (Selected(options, kVariants[v])) {
            records[v] = ScannedRecord(api, kVariants[v],
                                       InputPath(options, TEXTURE_SMOOTH, kVariants[v]));
        }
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
Images MakeImages(const Options& options) {
    Images images;
    for (Texture texture : kTextures)
        images.push_back(MakeTestImage(texture, options.width, options.height));
    return images;
}

int MemoryChild(const ModuleApi& api, const Options& options) {
    const Images images = MakeImages(options);
    const std::vector<HGLOBAL> records = ScanFiles(api, options);
    std::vector<Measurement> plan;
    if (AllScanned(options, records)) plan = PlanMeasurements(api, images, options, records);
    long kib = 0;
    const size_t index = static_cast<size_t>(options.memoryChild);
    const std::function<bool()> nothing = [] { return true; };
    const bool ok = index <= plan.size() &&
                    ResidentGrowthKiB(index < plan.size() ? plan[index].run : nothing, kib);
    if (ok) std::printf("%ld\n", kib);
    FreeRecords(records);
    return ok ? 0 : 1;
}

// One command timed as whole processes, run after run; an import's process
// also tells how long the import took inside it.
struct ProcessFigure {
    std::vector<std::string> command;
    std::vector<double> seconds;
    std::vector<double> importSeconds;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each process imports one file once, as a host that is started for one file
// pays for it: the process's start, Wine's start under Wine, and the loading
// of the module count. netpbm is its pamsumm, which reads every sample with
// libnetpbm. The module's processes also give the import's own time inside
// them (from the opening of the file to its closing, in a fresh process). One
// run not counted first, then every command in turn per run.
bool TimeWholeProcesses(const Options& options) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> underWine = {"sh", options.wineRun, options.wineBench};
    std::vector<ProcessFigure> figures;
    // Every process runs the scanner that this one runs.
    auto add = [&figures, &options](std::vector<std::string> command) {
        if (options.scanner != nullptr && command.front() != "pamsumm")
            command.insert(command.end(), {"--scanner", options.scanner->name});
        figures.push_back({std::move(command), {}, {}});
    };
    add({self, "--load-only"});
    std::vector<std::string> wineLoad = underWine;
    wineLoad.push_back("--load-only");
    add(wineLoad);
    struct Row {
        Texture texture;
        const Variant* variant;
        std::string input;
        size_t first;  // netpbm's figure, the module's native, under Wine, and warmed up in Wine
    };
    std::vector<Row> rows;
    for (Texture texture : kTextures) {
        for (const Variant& variant : kVariants) {
            if (!Selected(options, variant)) continue;
            const std::string input = InputPath(options, texture, variant);
            rows.push_back({texture, &variant, input, figures.size()});
            add({"pamsumm", "-brief", "-sum", input});
            add({self, "--import", input});
            std::vector<std::string> wine = underWine;
            wine.insert(wine.end(), {"--import", input});
            add(wine);
            wine.insert(wine.end(), {"--import-repeats", "4"});
            add(wine);
        }
    }
    for (int run = -1; run < options.runs; ++run) {
        for (ProcessFigure& figure : figures) {
            double seconds = 0;
            std::string output;
            if (!TimeProcess(figure.command, seconds, output)) {
                std::fprintf(stderr, "a whole-process run failed: %s\n",
                             figure.command.back().c_str());
                return false;
            }
            if (run < 0) continue;
            figure.seconds.push_back(seconds);
            if (!output.empty()) figure.importSeconds.push_back(std::atof(output.c_str()));
        }
    }
    std::printf("\nWhole processes, each importing one %d x %d file once: median of %d runs, "
                "seconds\n",
                static_cast<int>(options.width), static_cast<int>(options.height), options.runs);
    std::printf("netpbm: pamsumm's process; native, Wine: the module's process natively and "
                "under Wine, start-up included;\nin Wine: the import inside that Wine process; "
                "warm: the fastest of three more imports inside one Wine process;\n"
                "x: netpbm's process time over the figure before it\n");
    std::printf("A process that only loads the module: %.3f s native, %.3f s under Wine\n\n",
                Median(figures[0].seconds), Median(figures[1].seconds));
    std::printf("%-7s %-7s %8s %8s %8s %7s %8s %7s %8s %7s %8s %7s\n", "variant", "image",
                "file MB", "netpbm", "native", "x", "Wine", "x", "in Wine", "x", "warm", "x");
    for (const Row& row : rows) {
        const double netpbm = Median(figures[row.first].seconds);
        const double native = Median(figures[row.first + 1].seconds);
        const ProcessFigure& wine = figures[row.first + 2];
        const ProcessFigure& warmed = figures[row.first + 3];
        const double inWine = wine.importSeconds.empty() ? 0 : Median(wine.importSeconds);
        const double warm = warmed.importSeconds.empty() ? 0 : Median(warmed.importSeconds);
        std::printf("%-7s %-7s %8.2f %8.3f %8.3f %7.2f %8.3f %7.2f %8.3f %7.2f %8.3f %7.2f\n",
                    row.variant->magic, TextureName(row.texture),
                    static_cast<double>(fs::file_size(row.input)) / 1e6, netpbm, native,
                    netpbm / native, Median(wine.seconds), netpbm / Median(wine.seconds), inWine,
                    inWine > 0 ? netpbm / inWine : 0, warm, warm > 0 ? netpbm / warm : 0);
    }
    return true;
}

int Benchmark(const ModuleApi& api, Options& options) {
    bool madeDirectory = false;
    if (!PrepareDirectory(options, madeDirectory)) {
        std::fprintf(stderr, "cannot make the directory %s\n", options.directory.c_str());
        return 1;
    }
    const Images images = MakeImages(options);
    bool ok = true;
    for (const TestImage& image : images) {
        for (const Variant& variant : kVariants) {
            if (Selected(options, variant)) {
                ok = ok && WriteVariantFile(image, variant,
                                            InputPath(options, image.texture, variant));
            }
        }
    }
    const std::vector<HGLOBAL> records = ScanFiles(api, options);
    ok = ok && AllScanned(options, records);
    if (!ok) {
        std::fprintf(stderr, "cannot write or scan the files in %s\n",
                     options.directory.c_str());
    }
    ok = ok && CheckModule(api, images, options, records);

    std::vector<Measurement> plan;
    if (ok) {
        plan = PlanMeasurements(api, images, options, records);
        ok = RunAll(plan, options);
    }
    if (ok) {
        const MemoryFigures memory = MeasureMemory(plan, options);
        PrintScanners(options.scanner);
        PrintThroughputTable(plan, options.width, options.height, options.runs);
        PrintMemoryTable(memory, options.width, options.height);
        ok = CompareLongHeader(api, options.directory, options.longHeaderBytes, options.runs,
                               options.runSeconds);
    }
    if (ok && !options.wineBench.empty()) ok = TimeWholeProcesses(options);
    FreeRecords(records);
    RemoveFiles(options, madeDirectory);
    return ok ? 0 : 1;
}

// The exit status for a scanner that this machine cannot run, which the
// tests take for a skip.
constexpr int kNotHere = 77;

// Has the module choose the named scanner, and checks that it does.
bool RunScannerNamed(const ProcessorClass& scanner) {
    std::string error;
    if (!AnswerCpuidAs(scanner, error)) {
        std::fprintf(stderr, "--scanner %s: %s\n", scanner.name, error.c_str());
        return false;
    }
    if (TextScannerHere(true) != scanner.levels) {
        std::fprintf(stderr, "--scanner %s: this machine cannot run it\n", scanner.name);
        return false;
    }
    return true;
}

}  // namespace

// A process that imports one file, the variant taken from its magic, and
// prints the seconds the import took; with repeats, the fastest of the
// imports after the first, once the process has warmed up.
int ImportOnly(const ModuleApi& api, const Options& options) {
    char magic[3] = {};
    std::FILE* file = std::fopen(options.importFile.c_str(), "rb");
    if (file == nullptr) return 1;
    const bool read = std::fread(magic, 1, 2, file) == 2;
    std::fclose(file);
    for (const Variant& variant : kVariants) {
        if (!read || std::strcmp(magic, variant.magic) != 0) continue;
        double fastest = 0;
        for (int repeat = 0; repeat < options.importRepeats; ++repeat) {
            const auto start = std::chrono::steady_clock::now();
            if (!ModuleImport(api, variant, options.importFile)) return 1;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (repeat <= 1 || took.count() < fastest) fastest = took.count();
        }
        std::printf("%.6f\n", fastest);
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--quick] [--runs N] [--variant P1..P6]... [--dir DIRECTORY]\n"
                     "          [--scanner %s] [--whole-process WINE_RUNNER WIN32_BENCHMARK]\n"
                     "       %s --import FILE | --load-only\n",
                     argv[0], ClassNames().c_str(), argv[0]);
        return 2;
    }
    if (options.scanner != nullptr && !RunScannerNamed(*options.scanner)) return kNotHere;
    StartLibraries(argv[0]);
    ModuleApi api{};
    std::string error;
    if (!LoadModule(api, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (options.loadOnly) return 0;
    if (options.hold) {
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    if (!options.importFile.empty()) return ImportOnly(api, options);
    return options.memoryChild >= 0 ? MemoryChild(api, options) : Benchmark(api, options);
}
