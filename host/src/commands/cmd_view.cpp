// pnmhost view IN OUT.png, or IN... --out-dir DIR, [--force]: the imported
// image, through its palette, as a PNG written row by row as the rows come.
#include "commands/commands.h"
#include "commands/output_guard.h"
#include "console/text.h"
#include "conversion/import.h"
#include "conversion/png_view.h"
#include "system/files.h"
#include "system/out_dir.h"

namespace {

// Travels through ImportRows as its untyped context. writeFailed tells a PNG that could not be
// written from an input that could not be read, so ViewOne prints the failure against the right
// name.
struct View {
    PngWriter png;
    bool writeFailed = false;
};

// The context has to be the View that ViewOne passes along; a false result means that the PNG
// writer refused the row.
bool EncodeRow(void* context, const uint8_t* row, std::string& error) {
    View& view = *static_cast<View*>(context);
    view.writeFailed = !view.png.Row(row, error);
    return !view.writeFailed;
}

// A PNG goes only where a PNG belongs: a .png file, or a stream.
bool CheckOutput(const std::string& out) {
    if (Extension(out) == "png" || IsStream(out)) return true;
    PrintError(out + ": view writes .png files; name the output OUT.png, or \"-\"");
    return false;
}

// The input is scanned before the output is created, so a file that fails the scan or an empty
// image leaves the output name alone. CommitOutput is reached once the rows and the end of the PNG
// have succeeded; earlier failures return without it.
int ViewOne(const Module& module, const std::string& path, const std::string& out, bool force) {
    ScannedFile scanned;
    RowLayout layout;
    uint32_t height = 0;
    if (!ScanForRows(module, path, scanned, layout, height)) return kExitFailed;
    Failure failure;
    OutputFile output;
    View view;
    PngWriter& png = view.png;
    std::string error;
    // PNG allows no zero width or height, so an image of 0 x 5 is refused here, before
    // CreateOutput.
    if (layout.width == 0 || height == 0) {
        PrintError(out + ": an image without pixels has no PNG view");
        return kExitFailed;
    }
    if (!CreateOutput(out, force, output, failure)) {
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
    WriteStatus(output, out + ": " + std::to_string(layout.width) + " x " +
                            std::to_string(height) + " " + png.Kind() + " PNG of " + path + "\n");
    return kExitDone;
}

// One bad input does not end the batch: with three inputs and a failing second, the third is still
// tried and the status is 1.
int ViewIntoFolder(const Module& module, const Arguments& inputs, const std::string& folder,
                   bool force) {
    if (!IsFolder(folder)) {
        PrintError("view: --out-dir " + folder + " is not a folder");
        return kExitFailed;
    }
    std::vector<PlannedOutput> planned;
    for (const std::string& in : inputs) {
        if (!IsStandardStream(in)) planned.push_back({in, OutputInFolder(folder, in, "png")});
    }
    // The whole plan is checked before the first image is written, so a single clash rejects the
    // batch.
    if (!WritesNoInput(inputs, planned)) return kExitUsage;
    int status = kExitDone;
    WrittenOutputs written;
    for (const std::string& in : inputs) {
        std::string out = OutputInFolder(folder, in, "png");
        std::string earlier;
        if (IsStandardStream(in)) {
            PrintError("view: standard input gives no name to write into " + folder);
            status = kExitFailed;
        } else if (!written.Claim(out, in, earlier)) {
            // Inputs such as a/x.ppm and b/x.ppm both lead to x.png in the folder; the first keeps
            // the name.
            PrintError(in + ": " + out + " holds " + earlier + " already; it is not replaced");
            status = kExitFailed;
        } else if (ViewOne(module, in, out, force) != kExitDone) {
            status = kExitFailed;
        }
    }
    return status;
}

}  // namespace

int RunView(const Module& module, const ParsedArguments& arguments) {
    bool force = arguments.Has("force");
    std::string folder = arguments.Value("out-dir");
    if (!folder.empty()) return ViewIntoFolder(module, arguments.operands, folder, force);
    // The table allows one operand or more, which suits the folder form, so the two-name form
    // counts for itself.
    if (arguments.operands.size() != 2) {
        PrintError("view: give IN OUT.png, or IN... --out-dir DIR");
        return kExitUsage;
    }
    const std::string& path = arguments.operands[0];
    const std::string& out = arguments.operands[1];
    // The empty input name makes WritesNoInput word its refusal for a single output. Both checks
    // print their own message, so none is added here.
    if (!WritesNoInput(Arguments{path}, {PlannedOutput{"", out}}) || !CheckOutput(out)) {
        return kExitUsage;
    }
    return ViewOne(module, path, out, force);
}
