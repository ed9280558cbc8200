// pnmhost options pbm|pgm|ppm: the format's save-options dialog, for an image
// that no format owns yet.
#include <cstdio>

#include "commands.h"
#include "file_data.h"
#include "output_setting.h"

int RunOptions(const Module& module, const Arguments& arguments) {
    if (arguments.size() != 1 || !UnknownOption(arguments).empty()) return kExitUsage;
    const ModuleFormat* format = FindFormat(module, arguments[0]);
    if (format == nullptr) {
        PrintError("the module has no format " + arguments[0]);
        return kExitUsage;
    }
    const std::string& name = format->info.shortName;
    Image image;
    image.kind = format->kind;
    HGLOBAL record = NewHostRecord(image, FileDataFields());
    if (record == nullptr) {
        PrintError("no memory for a record");
        return kExitFailed;
    }
    LONG confirmed = format->ShowDlgSaveOption(0, nullptr, record, 0, 0);
    if (confirmed != 1) {
        FreeFileData(record);
        PrintError(name + " save options: cancelled, or the dialog could not be shown "
                   "(it needs a display)");
        return kExitFailed;
    }
    FileDataFields fields = ReadFileData(record);
    FreeFileData(record);
    std::printf("%s save options: %s %s\n", name.c_str(), fields.asciiType != 0 ? "text" : "binary",
                VariantMagic(*format, fields.asciiType).c_str());
    std::printf("stored setting: [%s] AsciiType=%s in %s\n", SettingSection(*format).c_str(),
                StoredOutputSetting(*format).c_str(), IniPath().c_str());
    return kExitDone;
}
