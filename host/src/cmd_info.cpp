// pnmhost info FILE... [--json]: what the header scan made of each file.
#include <windows.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "file_data.h"
#include "json.h"
#include "scan_file.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> JsonMembers;

int PaletteEntries(HPALETTE palette) {
    return palette == nullptr ? 0 : static_cast<int>(GetPaletteEntries(palette, 0, 0, nullptr));
}

// JSON is UTF-8; file names come in the ANSI code page.
std::string Utf8(const std::string& ansi) {
    int wide = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    if (wide <= 0) return ansi;
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &text[0], wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return ansi;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(bytes - 1));
    return utf8;
}

std::string Number(long long value) { return std::to_string(value); }

std::string FieldsJson(const std::string& path, const ModuleFormat& format,
                       const FileDataFields& fields) {
    return JsonObject(JsonMembers{
        {"file", JsonString(Utf8(path))},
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
        {"code", code},
        {"unit", unit},
        {"result", failure.answered ? Number(failure.result) : "null"},
    });
    JsonMembers members{{"file", JsonString(Utf8(path))}};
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

int RunInfo(const Module& module, const Arguments& arguments) {
    Arguments files = arguments;
    bool json = TakeFlag(files, "json");
    if (files.empty() || !UnknownOption(files).empty()) return kExitUsage;
    int status = kExitDone;
    for (const std::string& path : files) {
        ScannedFile scanned;
        Failure failure;
        if (ScanFile(module, path, scanned, failure)) {
            FileDataFields fields = ReadFileData(scanned.record);
            std::string line = json ? FieldsJson(path, *scanned.format, fields)
                                    : FieldsText(path, *scanned.format, fields);
            std::printf("%s\n", line.c_str());
        } else {
            if (json) {
                std::printf("%s\n", FailureJson(path, failure).c_str());
                std::fflush(stdout);
                PrintFailure(path, failure);
            } else {
                std::printf("%s: error: %s\n", path.c_str(), failure.message.c_str());
                std::fflush(stdout);
                PrintReports(path, failure.reports);
            }
            status = kExitFailed;
        }
        std::fflush(stdout);
    }
    return status;
}
