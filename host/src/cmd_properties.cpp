// pnmhost properties FILE: the format has the host's property display show the file.
#include <cstdio>

#include "commands.h"
#include "scan_file.h"

int RunProperties(const Module& module, const Arguments& arguments) {
    if (arguments.size() != 1 || !UnknownOption(arguments).empty()) return kExitUsage;
    const std::string& path = arguments[0];
    ScannedFile scanned;
    Failure failure;
    if (!ScanFile(module, path, scanned, failure)) {
        PrintFailure(path, failure);
        return kExitFailed;
    }
    // The owner window and the record, where the save-options export takes them too.
    LONG result = scanned.format->ShowDlgFileData(0, 0, reinterpret_cast<LONG_PTR>(scanned.record),
                                                  0, 0, 0);
    std::printf("%s: the property display returned %ld\n", path.c_str(), static_cast<long>(result));
    return kExitDone;
}
