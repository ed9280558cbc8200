// pnmhost read FILE --rows OUT [--force]: the rows exactly as the module delivered them,
// written as they come.
#include "commands/commands.h"
#include "commands/output_guard.h"
#include "console/text.h"
#include "conversion/import.h"
#include "system/files.h"
#include "system/windows_error.h"

namespace {

struct RowsOut {
    HANDLE handle;
    size_t rowBytes;
};

bool WriteRow(void* context, const uint8_t* row, std::string& error) {
    RowsOut& out = *static_cast<RowsOut*>(context);
    if (WriteAll(out.handle, row, out.rowBytes)) return true;
    error = "cannot write the rows: " + WindowsErrorText(GetLastError());
    return false;
}

}  // namespace

int RunRead(const Module& module, const ParsedArguments& arguments) {
    std::string out = arguments.Value("rows");
    if (out.empty()) {
        PrintError("read: --rows OUT is needed");
        return kExitUsage;
    }
    const std::string& path = arguments.operands[0];
    bool force = arguments.Has("force");
    if (!WritesNoInput(Arguments{path}, {PlannedOutput{"", out}})) return kExitUsage;
    if (!FitsItsName(module, out, nullptr, "rows", force)) return kExitFailed;
    ScannedFile scanned;
    RowLayout layout;
    uint32_t height = 0;
    if (!ScanForRows(module, path, scanned, layout, height)) return kExitFailed;
    Failure failure;
    OutputFile output;
    if (!CreateOutput(out, force, output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    RowsOut rows{output.handle, static_cast<size_t>(RowBytes(layout.kind, layout.width))};
    if (!ImportRows(scanned, layout, height, WriteRow, &rows, failure)) {
        DiscardOutput(output);
        PrintFailure(path, failure);
        return kExitFailed;
    }
    scanned.CloseFile();
    if (!CommitOutput(output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    WriteStatus(output, path + ": " + std::to_string(height) + " rows of " +
                            std::to_string(rows.rowBytes) + " bytes to " + out + "\n");
    return kExitDone;
}
