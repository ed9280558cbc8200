// pnmhost properties FILE [--raw]: the format has the host's property display
// show the file; the host prints what the display was handed.
#include <cstring>

#include "commands/commands.h"
#include "console/text.h"
#include "conversion/scan_file.h"
#include "shown_property.h"

int RunProperties(const Module& module, const ParsedArguments& arguments) {
    const std::string& path = arguments.operands[0];
    ScannedFile scanned;
    Failure failure;
    if (!ScanFile(module, path, scanned, failure)) {
        PrintFailure(path, failure);
        return kExitFailed;
    }
    // The owner window and the record, where the save-options export takes them too.
    LONG_PTR record = reinterpret_cast<LONG_PTR>(scanned.record);
    LONG result = scanned.format->ShowDlgFileData(0, 0, record, 0, 0, 0);
    LONG_PTR value = 0;
    PropertyRecord shown;
    if (!kFioTakeShownProperty(&value, &shown)) {
        WriteOut(path + ": the format showed nothing (result " + std::to_string(result) + ")\n");
        return kExitFailed;
    }
    // The name may fill its field without a terminating zero.
    std::string name(shown.formatName, strnlen(shown.formatName, sizeof shown.formatName));
    if (arguments.Has("raw")) {
        WriteOut("properties: value " + std::to_string(value) + ", hostValue " +
                 std::to_string(shown.hostValue) + ", formatName \"" + name + "\"\n");
        WriteOut(path + ": the property display returned " + std::to_string(result) + "\n");
        return kExitDone;
    }
    bool ownRecord = shown.hostValue == static_cast<int32_t>(record);
    WriteOut(path + ": " + (name.empty() ? "a format without a name" : name) + ", shown " +
             (ownRecord ? "for the record the host read" : "for a value the host did not pass") +
             (value == 0 ? ", without an owner window" : ", in the host's window") + "\n");
    return kExitDone;
}
