// pnmhost set pbm|pgm|ppm text|binary: stores a format's output-mode setting,
// as the save-options dialog stores it, without a display.
#include "commands/commands.h"
#include "console/text.h"
#include "moduleapi/output_setting.h"

// Both operands are read without a count, because the command table gives 2 as the fewest and the
// most for set. Format and variant are checked before StoreOutputSetting is called, so a bad
// command line ends with 2 and stores nothing.
int RunSet(const Module& module, const ParsedArguments& arguments) {
    const std::string& wanted = arguments.operands[0];
    const std::string& variant = arguments.operands[1];
    const ModuleFormat* format = FindFormat(module, wanted);
    if (format == nullptr) {
        PrintError("set: the module has no format " + wanted);
        return kExitUsage;
    }
    if (variant != "text" && variant != "binary") {
        PrintError("set: the variant is text or binary, not " + variant);
        return kExitUsage;
    }
    bool text = variant == "text";
    if (!StoreOutputSetting(*format, text)) {
        PrintError("set: cannot store the setting in " + IniPathShown());
        return kExitFailed;
    }
    // The value shown is fetched with StoredOutputSetting, not worked out from text. For "set pgm
    // text", text is true and VariantMagic is asked for variant 1.
    WriteOut("stored setting: [" + SettingSection(*format) + "] AsciiType=" +
             StoredOutputSetting(*format) + " in " + IniPathShown() + " (" + variant + ", " +
             VariantMagic(*format, text ? 1 : 0) + ")\n");
    return kExitDone;
}
