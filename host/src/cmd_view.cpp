// pnmhost view IN OUT.png: the imported image, through its palette, as a PNG.
#include "commands.h"
#include "files.h"
#include "import.h"
#include "png_view.h"
#include "text.h"
#include "windows_error.h"

int RunView(const Module& module, const ParsedArguments& arguments) {
    const std::string& path = arguments.operands[0];
    const std::string& out = arguments.operands[1];
    ScannedFile scanned;
    Image image;
    if (!ScanAndImport(module, path, scanned, image)) return kExitFailed;
    scanned.CloseFile();
    std::string error;
    std::vector<unsigned char> png;
    if (!EncodePng(image, out, png, error)) {
        PrintError(out + ": " + error);
        return kExitFailed;
    }
    Failure failure;
    OutputFile output;
    if (!CreateOutput(out, output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    // The encoder does not check its writes, so the host writes the file itself.
    if (!WriteAll(output.handle, png.data(), png.size())) {
        failure.message = "cannot write the PNG: " + WindowsErrorText(GetLastError());
        PrintFailure(out, failure);
        return kExitFailed;
    }
    if (!CommitOutput(output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    std::string line = out + ": " + std::to_string(image.layout.width) + " x " +
                       std::to_string(image.height) + " " +
                       (ShowsGray(image.layout) ? "gray" : "RGB") + " PNG of " + path + "\n";
    if (output.stream) WriteErr(line); else WriteOut(line);
    return kExitDone;
}
