#include "scan_file.h"

#include "file_data.h"

namespace {

constexpr LONG_PTR kNotThisFormat = 0;
constexpr LONG_PTR kCannotRead = -1;

std::string FileStart(HFILE file) {
    char start[2] = {};
    _llseek(file, 0, FILE_BEGIN);
    UINT count = _lread(file, start, sizeof start);
    return std::string(start, count == sizeof start ? sizeof start : 0);
}

bool HasMagic(const ModuleFormat& format, const std::string& start) {
    return start == format.info.textMagic || start == format.info.binaryMagic;
}

std::string FormatNames(const Module& module) {
    std::string names;
    for (size_t i = 0; i < module.formats.size(); ++i) {
        if (i > 0) names += i + 1 == module.formats.size() ? " or " : ", ";
        names += module.formats[i].info.shortName;
    }
    return names;
}

}  // namespace

ScannedFile::~ScannedFile() {
    FreeFileData(record);
    if (file != HFILE_ERROR) _lclose(file);
}

bool ScanFile(const Module& module, const std::string& path, ScannedFile& scanned,
              Failure& failure) {
    scanned.path = path;
    scanned.file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    if (scanned.file == HFILE_ERROR) {
        failure.message = "cannot open the file (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::string start = FileStart(scanned.file);
    Failure first;
    Failure matching;
    bool matched = false;
    TakeReports();
    for (const ModuleFormat& format : module.formats) {
        LONG_PTR result = format.GetFileData(scanned.file, 0, 0, 0);
        if (result != kNotThisFormat && result != kCannotRead) {
            TakeReports();
            scanned.format = &format;
            scanned.record = reinterpret_cast<HGLOBAL>(result);
            return true;
        }
        Failure refusal;
        refusal.answered = true;
        refusal.result = result;
        refusal.reports = TakeReports();
        if (result == kCannotRead) {
            refusal.message = "the " + format.info.shortName +
                              " header scan could not read the file (result -1)";
            failure = refusal;
            return false;
        }
        refusal.message =
            "the " + format.info.shortName + " header scan refused the file (result 0)";
        if (&format == &module.formats.front()) first = refusal;
        if (!matched && HasMagic(format, start)) {
            matching = refusal;
            matched = true;
        }
    }
    failure = matched ? matching : first;
    if (!matched) failure.message = "not a " + FormatNames(module) + " file (result 0)";
    return false;
}
