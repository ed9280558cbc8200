// A format's output-mode setting in the host's ini file: section "K32_" and
// the format's short name, key "AsciiType", "1" for text and "0" for binary.
#ifndef PNMHOST_OUTPUT_SETTING_H
#define PNMHOST_OUTPUT_SETTING_H

#include <string>

#include "moduleapi/module_api.h"

// The ini file as the module gets it, a Windows path.
std::string IniPath();

// The same as a Unix path, for people to read.
std::string IniPathShown();

// What the save-options choice stores.
bool StoreOutputSetting(const ModuleFormat& format, bool text);

// The stored text, or "" when nothing is stored.
std::string StoredOutputSetting(const ModuleFormat& format);

std::string SettingSection(const ModuleFormat& format);

// The variant of one export of a record the format does not own: for as
// long as it lasts, the module reads the choice from an ini file of its own,
// and the user's settings stay as they were.
class OneOffSetting {
public:
    OneOffSetting() = default;
    OneOffSetting(const OneOffSetting&) = delete;
    OneOffSetting& operator=(const OneOffSetting&) = delete;
    ~OneOffSetting();

    bool Begin(const ModuleFormat& format, bool text);

private:
    std::string path_;
    int removal_ = -1;  // among the files an ending removes
};

#endif
