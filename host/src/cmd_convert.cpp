// pnmhost convert IN OUT [--to pbm|pgm|ppm] [--text|--binary]: an import and
// an export, as the host saves an image it opened, streamed row by row.
#include "commands.h"
#include "convert_stream.h"
#include "file_data.h"
#include "files.h"
#include "import.h"
#include "output_setting.h"
#include "text.h"

namespace {

struct ConvertRequest {
    std::string in;
    std::string out;
    const ModuleFormat* to = nullptr;  // null: the format that read IN
    bool foreignRecord = false;        // --to hands over a record of the host's own
    bool chooseVariant = false;
    bool text = false;
};

// ".PGM" of "dir/out.PGM" as "pgm"; "" without one.
std::string Extension(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= name) return std::string();
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string FormatList(const Module& module) {
    std::string names;
    for (const ModuleFormat& format : module.formats) {
        std::string name = format.info.shortName;
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

int ParseRequest(const Module& module, const ParsedArguments& arguments,
                 ConvertRequest& request) {
    request.in = arguments.operands[0];
    request.out = arguments.operands[1];
    bool text = arguments.Has("text");
    bool binary = arguments.Has("binary");
    if (text && binary) {
        PrintError("convert: --text and --binary exclude each other; give one of them");
        return kExitUsage;
    }
    request.chooseVariant = text || binary;
    request.text = text;
    std::string to = arguments.Value("to");
    if (!to.empty()) {
        request.to = FindFormat(module, to);
        request.foreignRecord = true;
        if (request.to != nullptr) return kExitDone;
        PrintError("convert: the module has no format " + to + "; --to takes " +
                   FormatList(module));
        return kExitUsage;
    }
    std::string extension = IsStandardStream(request.out) ? "" : Extension(request.out);
    if (extension.empty() || extension == "pnm") return kExitDone;
    request.to = FindFormat(module, extension);
    if (request.to != nullptr) return kExitDone;
    std::string view = extension == "png" ? "; for a PNG use: pnmhost view " + request.in + " " +
                                                request.out
                                          : "; give --to, or see pnmhost view for PNG";
    PrintError(request.out + ": convert writes .pbm, .pgm and .ppm files (.pnm: the input's "
               "format), not ." + extension + view);
    return kExitUsage;
}

// The status line: what was written, and where a stored setting chose the variant.
std::string Written(const ConvertRequest& request, const ModuleFormat& format, HGLOBAL record,
                    bool variantStored) {
    FileDataFields fields = ReadFileData(record);
    std::string line = request.out + ": " + format.info.shortName + " " +
                       VariantMagic(format, fields.asciiType) + " " +
                       std::to_string(fields.width) + " x " + std::to_string(fields.height);
    if (variantStored) {
        line += " (" + std::string(fields.asciiType != 0 ? "text" : "binary") +
                ", as the setting [" + SettingSection(format) + "] AsciiType in " + IniPath() +
                " chooses)";
    }
    return line + "\n";
}

// The record FileWrite gets: the host's own, or a copy of the one read.
struct WriteRecord {
    HGLOBAL handle = nullptr;
    bool foreign = false;

    WriteRecord() = default;
    WriteRecord(const WriteRecord&) = delete;
    WriteRecord& operator=(const WriteRecord&) = delete;
    // A copy shares the palette of the record read, which frees it.
    ~WriteRecord() {
        if (foreign) {
            FreeFileData(handle);
        } else if (handle != nullptr) {
            GlobalFree(handle);
        }
    }
};

int Convert(const ConvertRequest& request, ScannedFile& scanned, WriteRecord& writeRecord) {
    Failure failure;
    StreamRequest stream;
    stream.in = &scanned;
    if (!RecordLayout(scanned, stream.from, stream.height, failure)) {
        PrintFailure(request.in, failure);
        return kExitFailed;
    }
    // The record it read goes back to the format that made it, so the variant
    // follows the file. Another format gets a record of the host's, foreign to
    // it, and the variant comes from that format's setting.
    const ModuleFormat& target = request.to != nullptr ? *request.to : *scanned.format;
    FileDataFields fields = ReadFileData(scanned.record);
    // FileRead reads its record while FileWrite fills in theirs, so the format
    // that read the file writes from a copy.
    bool foreign = request.foreignRecord || &target != scanned.format;
    writeRecord.handle = foreign ? NewHostRecord(target.kind, stream.from.width, stream.height,
                                                 fields)
                                 : CopyFileData(scanned.record);
    writeRecord.foreign = foreign;
    HGLOBAL record = writeRecord.handle;
    if (record == nullptr) {
        PrintError(request.out + ": no memory for a record");
        return kExitFailed;
    }
    // As the save-options choice would: into the format's own record, or
    // into the setting that a foreign record is written by.
    if (request.chooseVariant && !foreign) {
        SetAsciiType(record, request.text ? 1 : 0);
    } else if (request.chooseVariant && !StoreOutputSetting(target, request.text)) {
        PrintError(request.out + ": cannot store the output setting in " + IniPath());
        return kExitFailed;
    }
    bool variantStored = foreign && !request.chooseVariant &&
                         !StoredOutputSetting(target).empty();
    OutputFile output;
    if (!CreateOutput(request.out, output, failure)) {
        PrintFailure(request.out, failure);
        return kExitFailed;
    }
    stream.to = &target;
    stream.record = record;
    stream.out = output.Hfile();
    stream.outName = request.out;
    bool inputFailed = false;
    if (!StreamConvert(stream, failure, inputFailed)) {
        DiscardOutput(output);
        if (!inputFailed && failure.detail.empty()) failure.detail = "nothing was written";
        if (!inputFailed) failure.detail += "; " + request.out + " is left as it was";
        PrintFailure(inputFailed ? request.in : request.out, failure);
        return kExitFailed;
    }
    // The input may be the output's target, which it can replace only once closed.
    scanned.CloseFile();
    if (!CommitOutput(output, failure)) {
        PrintFailure(request.out, failure);
        return kExitFailed;
    }
    std::string line = Written(request, target, record, variantStored);
    // A stream carries the image; the status goes beside it.
    if (output.stream) WriteErr(line); else WriteOut(line);
    // Black and white needs no word: it keeps less than any sample by request.
    if (fields.hasMaxValue && fields.maxValue > 255 && target.kind != PixelKind::Bilevel) {
        PrintError("note: " + request.in + " has samples of more than 8 bits (maxValue " +
                   std::to_string(fields.maxValue) + "); " + request.out +
                   " holds them with 8 bits, maxValue 255");
    }
    return kExitDone;
}

}  // namespace

int RunConvert(const Module& module, const ParsedArguments& arguments) {
    ConvertRequest request;
    int status = ParseRequest(module, arguments, request);
    if (status != kExitDone) return status;
    ScannedFile scanned;
    Failure failure;
    if (!ScanFile(module, request.in, scanned, failure)) {
        PrintFailure(request.in, failure);
        return kExitFailed;
    }
    WriteRecord writeRecord;
    return Convert(request, scanned, writeRecord);
}
