// pnmhost convert IN OUT, or IN... --out-dir DIR, [--to pbm|pgm|ppm]
// [--text|--binary] [--force]: an import and an export, as the host saves an
// image it opened, streamed row by row.
#include "commands/commands.h"
#include "commands/output_guard.h"
#include "console/text.h"
#include "conversion/convert_stream.h"
#include "conversion/import.h"
#include "moduleapi/file_data.h"
#include "moduleapi/output_setting.h"
#include "system/files.h"
#include "system/out_dir.h"

namespace {

struct ConvertRequest {
    const ModuleFormat* to = nullptr;  // null: the format that read IN
    bool foreignRecord = false;        // --to hands over a record of the host's own
    bool chooseVariant = false;
    bool text = false;
    bool force = false;
    std::string outDir;  // "": one IN and one OUT
};

std::string FormatList(const Module& module) {
    std::string names;
    for (const ModuleFormat& format : module.formats) {
        names += (names.empty() ? "" : ", ") + Lowercase(format.info.shortName);
    }
    return names;
}

int ParseRequest(const Module& module, const ParsedArguments& arguments,
                 ConvertRequest& request) {
    bool text = arguments.Has("text");
    request.chooseVariant = text || arguments.Has("binary");
    request.text = text;
    request.force = arguments.Has("force");
    request.outDir = arguments.Value("out-dir");
    if (request.outDir.empty() && arguments.operands.size() != 2) {
        PrintError("convert: give IN OUT, or IN... --out-dir DIR");
        return kExitUsage;
    }
    std::string to = arguments.Value("to");
    if (to.empty()) return kExitDone;
    request.to = FindFormat(module, to);
    request.foreignRecord = true;
    if (request.to != nullptr) return kExitDone;
    PrintError("convert: the module has no format " + to + "; --to takes " + FormatList(module));
    return kExitUsage;
}

// The format that OUT's extension names; null for the input's format.
int OutputFormat(const Module& module, const std::string& in, const std::string& out,
                 const ModuleFormat*& format) {
    std::string extension = IsStandardStream(out) ? "" : Extension(out);
    format = nullptr;
    if (extension.empty() || extension == "pnm") return kExitDone;
    format = FindFormat(module, extension);
    if (format != nullptr) return kExitDone;
    std::string view = extension == "png" ? "; for a PNG use: pnmhost view " + in + " " + out
                                          : "; give --to, or see pnmhost view for PNG";
    PrintError(out + ": convert writes .pbm, .pgm and .ppm files (.pnm: the input's "
               "format), not ." + extension + view);
    return kExitUsage;
}

// The status line: what was written, and where a stored setting chose the variant.
std::string Written(const std::string& out, const ModuleFormat& format, HGLOBAL record,
                    bool variantStored) {
    FileDataFields fields = ReadFileData(record);
    std::string line = out + ": " + format.info.shortName + " " +
                       VariantMagic(format, fields.asciiType) + " " +
                       std::to_string(fields.width) + " x " + std::to_string(fields.height);
    if (variantStored) {
        line += " (" + std::string(fields.asciiType != 0 ? "text" : "binary") +
                ", as the setting [" + SettingSection(format) + "] AsciiType in " +
                IniPathShown() + " chooses)";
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

int Export(const ConvertRequest& request, const std::string& in, const std::string& out,
           const ModuleFormat& target, ScannedFile& scanned) {
    Failure failure;
    StreamRequest stream;
    stream.in = &scanned;
    if (!RecordLayout(scanned, stream.from, stream.height, failure)) {
        PrintFailure(in, failure);
        return kExitFailed;
    }
    FileDataFields fields = ReadFileData(scanned.record);
    // The record it read goes back to the format that made it, so the variant
    // follows the file. Another format gets a record of the host's, foreign to
    // it, and the variant comes from that format's setting. FileRead reads its
    // record while FileWrite fills in theirs, so the format that read the file
    // writes from a copy.
    bool foreign = request.foreignRecord || &target != scanned.format;
    WriteRecord writeRecord;
    writeRecord.handle = foreign ? NewHostRecord(target.kind, stream.from.width, stream.height,
                                                 fields)
                                 : CopyFileData(scanned.record);
    writeRecord.foreign = foreign;
    HGLOBAL record = writeRecord.handle;
    if (record == nullptr) {
        PrintError(out + ": no memory for a record");
        return kExitFailed;
    }
    // The choice holds for this export only: in the format's own record, or
    // in a setting that the module reads for this export alone.
    OneOffSetting oneOff;
    if (request.chooseVariant && !foreign) {
        SetAsciiType(record, request.text ? 1 : 0);
    } else if (request.chooseVariant && !oneOff.Begin(target, request.text)) {
        PrintError(out + ": cannot keep the choice of variant in a temporary ini file");
        return kExitFailed;
    }
    bool variantStored = foreign && !request.chooseVariant &&
                         !StoredOutputSetting(target).empty();
    OutputFile output;
    if (!CreateOutput(out, request.force, output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    stream.to = &target;
    stream.record = record;
    stream.out = output.Hfile();
    stream.outName = out;
    bool inputFailed = false;
    if (!StreamConvert(stream, failure, inputFailed)) {
        DiscardOutput(output);
        if (!inputFailed && failure.detail.empty()) failure.detail = "nothing was written";
        if (!inputFailed) failure.detail += "; " + out + " is left as it was";
        PrintFailure(inputFailed ? in : out, failure);
        return kExitFailed;
    }
    // The input may be the output's target, which it can replace only once closed.
    scanned.CloseFile();
    if (!CommitOutput(output, failure)) {
        PrintFailure(out, failure);
        return kExitFailed;
    }
    WriteStatus(output, Written(out, target, record, variantStored));
    // Black and white needs no word: it keeps less than any sample by request.
    if (fields.hasMaxValue && fields.maxValue > 255 && target.kind != PixelKind::Bilevel) {
        PrintError("note: " + in + " has samples of more than 8 bits (maxValue " +
                   std::to_string(fields.maxValue) + "); " + out +
                   " holds them with 8 bits, maxValue 255");
    }
    return kExitDone;
}

int ConvertOne(const Module& module, const ConvertRequest& request, const std::string& in,
               const std::string& out) {
    const ModuleFormat* named = request.to;
    if (named == nullptr) {
        int status = OutputFormat(module, in, out, named);
        if (status != kExitDone) return status;
    }
    if (!WritesNoInput(Arguments{in}, {PlannedOutput{"", out}})) return kExitUsage;
    if (named != nullptr &&
        !FitsItsName(module, out, named, "a " + named->info.shortName, request.force)) {
        return kExitFailed;
    }
    ScannedFile scanned;
    Failure failure;
    if (!ScanFile(module, in, scanned, failure)) {
        PrintFailure(in, failure);
        return kExitFailed;
    }
    return Export(request, in, out, named != nullptr ? *named : *scanned.format, scanned);
}

// The formats an input can be written in, before it is read: --to's, or the
// one whose magic the file begins with; any for a stream, which cannot be
// looked at twice.
std::vector<const ModuleFormat*> PossibleFormats(const Module& module,
                                                 const ConvertRequest& request,
                                                 const std::string& in) {
    if (request.to != nullptr) return {request.to};
    std::string start = PlainFileStart(in, 2);
    std::vector<const ModuleFormat*> formats;
    for (const ModuleFormat& format : module.formats) {
        if (start.empty() || HasMagic(format, start)) formats.push_back(&format);
    }
    return formats;
}

// Each input to DIR, named after it, with the extension of its output format.
int ConvertIntoFolder(const Module& module, const ConvertRequest& request,
                      const Arguments& inputs) {
    if (!IsFolder(request.outDir)) {
        PrintError("convert: --out-dir " + request.outDir + " is not a folder");
        return kExitFailed;
    }
    std::vector<PlannedOutput> planned;
    for (const std::string& in : inputs) {
        if (IsStandardStream(in)) continue;
        for (const ModuleFormat* format : PossibleFormats(module, request, in)) {
            planned.push_back(
                {in, OutputInFolder(request.outDir, in, Lowercase(format->info.shortName))});
        }
    }
    if (!WritesNoInput(inputs, planned)) return kExitUsage;
    int status = kExitDone;
    WrittenOutputs written;
    for (const std::string& in : inputs) {
        if (IsStandardStream(in)) {
            PrintError("convert: standard input gives no name to write into " + request.outDir);
            status = kExitFailed;
            continue;
        }
        ScannedFile scanned;
        Failure failure;
        if (!ScanFile(module, in, scanned, failure)) {
            PrintFailure(in, failure);
            status = kExitFailed;
            continue;
        }
        const ModuleFormat& target = request.to != nullptr ? *request.to : *scanned.format;
        std::string out = OutputInFolder(request.outDir, in, Lowercase(target.info.shortName));
        std::string earlier;
        if (!written.Claim(out, in, earlier)) {
            PrintError(in + ": " + out + " holds " + earlier + " already; it is not replaced");
            status = kExitFailed;
            continue;
        }
        if (Export(request, in, out, target, scanned) != kExitDone) status = kExitFailed;
    }
    return status;
}

}  // namespace

int RunConvert(const Module& module, const ParsedArguments& arguments) {
    ConvertRequest request;
    int status = ParseRequest(module, arguments, request);
    if (status != kExitDone) return status;
    if (!request.outDir.empty()) return ConvertIntoFolder(module, request, arguments.operands);
    return ConvertOne(module, request, arguments.operands[0], arguments.operands[1]);
}
