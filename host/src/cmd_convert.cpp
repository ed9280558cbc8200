// pnmhost convert IN OUT [--to pbm|pgm|ppm] [--text|--binary]: an import and
// an export, as the host saves an image it opened.
#include <cstdio>

#include "commands.h"
#include "export.h"
#include "file_data.h"
#include "import.h"
#include "output_setting.h"

namespace {

struct ConvertRequest {
    std::string in;
    std::string out;
    const ModuleFormat* to = nullptr;  // null: the format that read IN
    bool chooseVariant = false;
    bool text = false;
};

int ParseRequest(const Module& module, const Arguments& arguments, ConvertRequest& request) {
    Arguments rest = arguments;
    std::string to;
    if (!TakeOption(rest, "to", to)) return kExitUsage;
    bool text = TakeFlag(rest, "text");
    bool binary = TakeFlag(rest, "binary");
    if ((text && binary) || rest.size() != 2 || !UnknownOption(rest).empty()) return kExitUsage;
    if (!to.empty()) {
        request.to = FindFormat(module, to);
        if (request.to == nullptr) {
            PrintError("the module has no format " + to);
            return kExitUsage;
        }
    }
    request.in = rest[0];
    request.out = rest[1];
    request.chooseVariant = text || binary;
    request.text = text;
    return kExitDone;
}

void PrintWritten(const std::string& out, const ModuleFormat& format, HGLOBAL record) {
    FileDataFields fields = ReadFileData(record);
    std::printf("%s: %s %s %ld x %ld\n", out.c_str(), format.info.shortName.c_str(),
                VariantMagic(format, fields.asciiType).c_str(), static_cast<long>(fields.width),
                static_cast<long>(fields.height));
}

}  // namespace

int RunConvert(const Module& module, const Arguments& arguments) {
    ConvertRequest request;
    int status = ParseRequest(module, arguments, request);
    if (status != kExitDone) return status;
    ScannedFile scanned;
    Image image;
    if (!ScanAndImport(module, request.in, scanned, image)) return kExitFailed;
    // The record it read goes back to the format that made it, so the variant
    // follows the file. With --to the format gets a record of the host's,
    // foreign to it, and the variant comes from that format's setting.
    const ModuleFormat& target = request.to != nullptr ? *request.to : *scanned.format;
    Image rows = ConvertImage(image, target.kind);
    HGLOBAL record = scanned.record;
    HGLOBAL hostRecord = nullptr;
    if (request.to != nullptr) {
        hostRecord = NewHostRecord(rows, ReadFileData(scanned.record));
        if (hostRecord == nullptr) {
            PrintError(request.out + ": no memory for a record");
            return kExitFailed;
        }
        record = hostRecord;
    }
    // As the save-options choice would: into the format's own record, or
    // into the setting that a foreign record is written by.
    if (request.chooseVariant && hostRecord == nullptr) {
        SetAsciiType(record, request.text ? 1 : 0);
    } else if (request.chooseVariant && !StoreOutputSetting(target, request.text)) {
        PrintError(request.out + ": cannot store the output setting in " + IniPath());
        FreeFileData(hostRecord);
        return kExitFailed;
    }
    Failure failure;
    bool exported = ExportImage(target, record, rows, request.out, failure);
    if (exported) {
        PrintWritten(request.out, target, record);
    } else {
        PrintFailure(request.out, failure);
    }
    FreeFileData(hostRecord);
    return exported ? kExitDone : kExitFailed;
}
