// pnmhost options pbm|pgm|ppm: the format's save-options dialog, for an image
// that no format owns yet.
#include "commands/commands.h"
#include "console/text.h"
#include "moduleapi/file_data.h"
#include "moduleapi/output_setting.h"

int RunOptions(const Module& module, const ParsedArguments& arguments) {
    const std::string& wanted = arguments.operands[0];
    const ModuleFormat* format = FindFormat(module, wanted);
    if (format == nullptr) {
        PrintError("options: the module has no format " + wanted);
        return kExitUsage;
    }
    const std::string& name = format->info.shortName;
    HGLOBAL record = NewHostRecord(format->kind, 0, 0, FileDataFields());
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
    WriteOut(name + " save options: " + (fields.asciiType != 0 ? "text " : "binary ") +
             VariantMagic(*format, fields.asciiType) + "\n");
    WriteOut("stored setting: [" + SettingSection(*format) + "] AsciiType=" +
             StoredOutputSetting(*format) + " in " + IniPathShown() + "\n");
    return kExitDone;
}
