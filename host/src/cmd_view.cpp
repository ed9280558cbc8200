// pnmhost view IN OUT.png: the imported image, through its palette, as a PNG
// written row by row as the rows come.
#include "commands.h"
#include "files.h"
#include "import.h"
#include "png_view.h"
#include "text.h"

namespace {

struct View {
    PngWriter png;
    bool writeFailed = false;
};

bool EncodeRow(void* context, const uint8_t* row, std::string& error) {
    View& view = *static_cast<View*>(context);
    view.writeFailed = !view.png.Row(row, error);
    return !view.writeFailed;
}

}  // namespace

int RunView(const Module& module, const ParsedArguments& arguments) {
    const std::string& path = arguments.operands[0];
    const std::string& out = arguments.operands[1];
    ScannedFile scanned;
    RowLayout layout;
    uint32_t height = 0;
    if (!ScanForRows(module, path, scanned, layout, height)) return kExitFailed;
    Failure failure;
    OutputFile output;
    View view;
    PngWriter& png = view.png;
    std::string error;
    if (layout.width == 0 || height == 0) {
        PrintError(out + ": an image without pixels has no PNG view");
        return kExitFailed;
    }
    if (!CreateOutput(out, output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    if (!png.Begin(output.handle, layout, height, error)) {
        PrintError(out + ": " + error);
        return kExitFailed;
    }
    if (!ImportRows(scanned, layout, height, EncodeRow, &view, failure)) {
        PrintFailure(view.writeFailed ? out : path, failure);
        return kExitFailed;
    }
    if (!png.End(error)) {
        PrintError(out + ": " + error);
        return kExitFailed;
    }
    scanned.CloseFile();
    if (!CommitOutput(output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    std::string line = out + ": " + std::to_string(layout.width) + " x " +
                       std::to_string(height) + " " + png.Kind() + " PNG of " + path + "\n";
    if (output.stream) WriteErr(line); else WriteOut(line);
    return kExitDone;
}
