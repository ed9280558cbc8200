// pnmhost read FILE --rows OUT: the rows exactly as the module delivered them.
#include <cstdio>

#include "commands.h"
#include "import.h"

int RunRead(const Module& module, const Arguments& arguments) {
    Arguments rest = arguments;
    std::string out;
    if (!TakeOption(rest, "rows", out) || out.empty() || rest.size() != 1 ||
        !UnknownOption(rest).empty()) {
        return kExitUsage;
    }
    const std::string& path = rest[0];
    ScannedFile scanned;
    Image image;
    if (!ScanAndImport(module, path, scanned, image)) return kExitFailed;
    std::FILE* file = std::fopen(out.c_str(), "wb");
    bool written = file != nullptr &&
                   std::fwrite(image.rows.data(), 1, image.rows.size(), file) == image.rows.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
        if (file != nullptr) std::remove(out.c_str());
        PrintError(out + ": cannot write the rows");
        return kExitFailed;
    }
    std::printf("%s: %lu rows of %llu bytes to %s\n", path.c_str(),
                static_cast<unsigned long>(image.height),
                static_cast<unsigned long long>(RowBytes(image.kind, image.width)), out.c_str());
    return kExitDone;
}
