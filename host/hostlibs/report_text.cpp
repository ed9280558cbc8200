#include "report_text.h"

#include "hostapi/report.h"

namespace {

struct Name {
    int value;
    const char* text;
};

constexpr Name kCodeNames[] = {
    {ERR_MEMORY, "ERR_MEMORY"}, {ERR_FORMAT, "ERR_FORMAT"},
    {ERR_READ, "ERR_READ"},     {ERR_WRITE, "ERR_WRITE"},
    {ERR_UNSUPPORTED, "ERR_UNSUPPORTED"},
};

constexpr Name kUnitNames[] = {
    {UNIT_FORMATINFO, "UNIT_FORMATINFO"}, {UNIT_FILEDATA, "UNIT_FILEDATA"},
    {UNIT_READ, "UNIT_READ"},             {UNIT_WRITE, "UNIT_WRITE"},
};

template <size_t N>
const char* Lookup(const Name (&names)[N], int value, const char* unknown) {
    for (const Name& name : names) {
        if (name.value == value) return name.text;
    }
    return unknown;
}

}  // namespace

const char* ErrorCodeName(int code) { return Lookup(kCodeNames, code, "code"); }

const char* ReportUnitName(int unit) { return Lookup(kUnitNames, unit, "unit"); }

std::string ReportText(int code, int unit, int group, int line) {
    return std::string(ErrorCodeName(code)) + " (" + std::to_string(code) + ") in " +
           ReportUnitName(unit) + " (" + std::to_string(unit) + "), group " +
           std::to_string(group) + ", line " + std::to_string(line);
}
