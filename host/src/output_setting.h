// A format's output-mode setting in the host's ini file: section "K32_" and
// the format's short name, key "AsciiType", "1" for text and "0" for binary.
#ifndef PNMHOST_OUTPUT_SETTING_H
#define PNMHOST_OUTPUT_SETTING_H

#include <string>

#include "module_api.h"

std::string IniPath();

// What the save-options choice stores.
bool StoreOutputSetting(const ModuleFormat& format, bool text);

// The stored text, or "" when nothing is stored.
std::string StoredOutputSetting(const ModuleFormat& format);

std::string SettingSection(const ModuleFormat& format);

#endif
