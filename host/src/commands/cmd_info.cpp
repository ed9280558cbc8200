// pnmhost info FILE... [--json|--json-lines]: what the header scan made of
// each file.
#include <windows.h>

#include <string>

#include "commands/commands.h"
#include "console/json.h"
#include "console/text.h"
#include "conversion/scan_file.h"
#include "moduleapi/file_data.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> JsonMembers;

int PaletteEntries(HPALETTE palette) {
    return palette == nullptr ? 0 : static_cast<int>(GetPaletteEntries(palette, 0, 0, nullptr));
}

std::string Number(long long value) { return std::to_string(value); }

std::string FieldsJson(const std::string& path, const ModuleFormat& format,
                       const FileDataFields& fields) {
    return JsonObject(JsonMembers{
        {"file", JsonString(path)},
        {"format", JsonString(format.info.shortName)},
        {"magic", JsonString(VariantMagic(format, fields.asciiType))},
        {"width", Number(fields.width)},
        {"height", Number(fields.height)},
        {"maxValue", fields.hasMaxValue ? Number(fields.maxValue) : "null"},
        {"bitsPerPixel", Number(fields.bitsPerPixel)},
        {"imageType", Number(fields.imageType)},
        {"paletteEntries", Number(PaletteEntries(fields.palette))},
        {"dataOffset", Number(fields.dataOffset)},
        {"error", "null"},
    });
}

std::string FailureJson(const std::string& path, const Failure& failure) {
    std::string code = "null";
    std::string unit = "null";
    if (!failure.reports.empty()) {
        code = Number(failure.reports.back().code);
        unit = Number(failure.reports.back().unit);
    }
    std::string error = JsonObject(JsonMembers{
        {"message", JsonString(failure.message)},
        {"code", code},
        {"unit", unit},
        {"result", failure.answered ? Number(failure.result) : "null"},
    });
    JsonMembers members{{"file", JsonString(path)}};
    for (const char* key : {"format", "magic", "width", "height", "maxValue", "bitsPerPixel",
                            "imageType", "paletteEntries", "dataOffset"}) {
        members.emplace_back(key, "null");
    }
    members.emplace_back("error", error);
    return JsonObject(members);
}

std::string FieldsText(const std::string& path, const ModuleFormat& format,
                       const FileDataFields& fields) {
    std::string text = path + ": " + format.info.shortName + " " +
                       VariantMagic(format, fields.asciiType) + " " + Number(fields.width) +
                       " x " + Number(fields.height);
    if (fields.hasMaxValue) text += ", maxValue " + Number(fields.maxValue);
    text += ", bitsPerPixel " + Number(fields.bitsPerPixel) + ", imageType " +
            Number(fields.imageType) + " (" + ImageTypeName(fields.imageType) + ")" +
            ", paletteEntries " + Number(PaletteEntries(fields.palette)) + ", dataOffset " +
            Number(fields.dataOffset);
    return text;
}

}  // namespace

int RunInfo(const Module& module, const ParsedArguments& arguments) {
    bool lines = arguments.Has("json-lines");
    bool json = arguments.Has("json") || lines;
    // --json: one array; --json-lines: one object per line.
    const char* before = lines ? "" : "  ";
    const char* between = lines ? "\n" : ",\n";
    if (json && !lines) WriteOut("[\n");
    int status = kExitDone;
    for (size_t i = 0; i < arguments.operands.size(); ++i) {
        const std::string& path = arguments.operands[i];
        const char* after = json && i + 1 < arguments.operands.size() ? between : "\n";
        ScannedFile scanned;
        Failure failure;
        if (ScanFile(module, path, scanned, failure)) {
            FileDataFields fields = ReadFileData(scanned.record);
            WriteOut(json ? before + FieldsJson(path, *scanned.format, fields) + after
                          : FieldsText(path, *scanned.format, fields) + "\n");
            continue;
        }
        status = kExitFailed;
        if (json) {
            WriteOut(before + FailureJson(path, failure) + after);
            PrintFailure(path, failure);
            continue;
        }
        WriteOut(path + ": error: " + failure.message + "\n");
        if (!failure.detail.empty()) PrintError(path + ": " + failure.detail);
        PrintReports(path, failure.reports);
    }
    if (json && !lines) WriteOut("]\n");
    return status;
}
