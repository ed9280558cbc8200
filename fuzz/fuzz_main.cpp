// Runs the fuzz target over every file of the given folders (relative to the
// source tree) as an ordinary test, so that past findings stay regression tests
// in both builds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path folder = SourcePath(argv[i]);
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "no folder %s\n", folder.string().c_str());
            return 1;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::string bytes = ReadWholeFile(entry.path().string());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++files;
        }
    }
    std::printf("fuzz target ran on %d files\n", files);
    return 0;
}
