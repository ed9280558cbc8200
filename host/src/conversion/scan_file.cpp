/*
 * Finds the format for a file by offering it to the module's formats in order. The first one that
 * answers with a record wins, and the record and the open file then belong to ScannedFile, which
 * releases both. When all refuse, one refusal is picked for the report, and its message is
 * replaced by plain words where the file's bytes supply them.
 */
#include "conversion/scan_file.h"

#include "conversion/diagnosis.h"
#include "moduleapi/file_data.h"
#include "system/files.h"

namespace {

constexpr LONG_PTR kNotThisFormat = 0;
constexpr LONG_PTR kCannotRead = -1;

// A short or failed read gives an empty string rather than half a magic.
std::string FileStart(HFILE file) {
    char start[2] = {};
    _llseek(file, 0, FILE_BEGIN);
    UINT count = _lread(file, start, sizeof start);
    return std::string(start, count == sizeof start ? sizeof start : 0);
}

std::string FormatNames(const Module& module) {
    std::string names;
    for (size_t i = 0; i < module.formats.size(); ++i) {
        // Three names come out as "A, B or C".
        if (i > 0) names += i + 1 == module.formats.size() ? " or " : ", ";
        names += module.formats[i].info.shortName;
    }
    return names;
}

// The plain words first; what the scan answered becomes the detail.
void Describe(HFILE file, Failure& failure) {
    std::string words = DescribeRefusedFile(file);
    // The header looks sound, so the scan's own answer remains the message.
    if (words.empty()) return;
    failure.detail = failure.message;
    failure.message = words;
}

}  // namespace

ScannedFile::~ScannedFile() {
    FreeFileData(record);
    CloseFile();
}

void ScannedFile::CloseFile() {
    if (file != HFILE_ERROR) _lclose(file);
    // Marks the file as closed, so the destructor does not close it a second time.
    file = HFILE_ERROR;
}

bool ScanFile(const Module& module, const std::string& path, ScannedFile& scanned,
              Failure& failure) {
    scanned.path = path;
    if (!OpenInput(path, scanned.file, failure)) return false;
    std::string start = FileStart(scanned.file);
    Failure first;
    Failure matching;
    bool matched = false;
    TakeReports();
    for (const ModuleFormat& format : module.formats) {
        LONG_PTR result = format.GetFileData(scanned.file, 0, 0, 0);
        if (result != kNotThisFormat && result != kCannotRead) {
            // Discards the reports of this scan, so they do not turn up in a later failure.
            TakeReports();
            scanned.format = &format;
            scanned.record = reinterpret_cast<HGLOBAL>(result);
            return true;
        }
        Failure refusal;
        refusal.answered = true;
        refusal.result = result;
        refusal.reports = TakeReports();
        refusal.message = "the " + format.info.shortName + " header scan " +
                          (result == kCannotRead ? "could not read the file (result -1)"
                                                 : "refused the file (result 0)");
        if (&format == &module.formats.front()) first = refusal;
        if (!matched && HasMagic(format, start)) {
            matching = refusal;
            matched = true;
        }
    }
    failure = matched ? matching : first;
    // Only a refusal says that the file is of another kind; a read failure keeps its own message.
    if (!matched && failure.result == kNotThisFormat) {
        failure.message = "not a " + FormatNames(module) + " file (result 0)";
    }
    Describe(scanned.file, failure);
    return false;
}
