// pnmhost view IN OUT.png: the imported image, through its palette, as a PNG.
#include <cstdio>

#include "commands.h"
#include "import.h"
#include "png_view.h"

int RunView(const Module& module, const Arguments& arguments) {
    if (arguments.size() != 2 || !UnknownOption(arguments).empty()) return kExitUsage;
    const std::string& path = arguments[0];
    const std::string& out = arguments[1];
    ScannedFile scanned;
    Image image;
    if (!ScanAndImport(module, path, scanned, image)) return kExitFailed;
    std::string error;
    if (!WritePng(image, out, error)) {
        PrintError(out + ": " + error);
        return kExitFailed;
    }
    std::printf("%s: %lu x %lu PNG of %s\n", out.c_str(), static_cast<unsigned long>(image.width),
                static_cast<unsigned long>(image.height), path.c_str());
    return kExitDone;
}
