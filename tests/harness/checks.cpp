#include "harness/checks.h"

#include <cstdio>

#include "harness/harness.h"

void ExpectOneReport(int code, int unit, int group) {
    std::vector<Report> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "have " << reports.size() << " reports, want 1";
    const Report& report = reports[0];
    EXPECT_EQ(report.reserved1, 0);
    EXPECT_EQ(report.code, code) << "have code " << report.code << ", want " << code;
    EXPECT_EQ(report.reserved2, 0);
    EXPECT_EQ(report.unit, unit) << "have unit " << report.unit << ", want " << unit;
    EXPECT_EQ(report.group, group) << "have group " << report.group << ", want " << group;
    EXPECT_GT(report.line, 0);
}

void ExpectNoReport() {
    std::vector<Report> reports = Reports();
    EXPECT_TRUE(reports.empty()) << "have " << reports.size() << " reports, want none; the first "
                                 << (reports.empty() ? 0 : reports[0].code);
}

int ReportLine() {
    std::vector<Report> reports = Reports();
    return reports.empty() ? 0 : reports[0].line;
}

std::string Shown(const std::string& bytes, size_t limit) {
    std::string shown;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
    }
    return bytes.size() > limit ? shown + "..." : shown;
}

std::string Shown(const std::vector<BYTE>& bytes, size_t limit) {
    return Shown(std::string(bytes.begin(), bytes.end()), limit);
}

std::string FirstDifference(const std::vector<BYTE>& have, const std::vector<BYTE>& want) {
    if (have.size() != want.size())
        return "have " + std::to_string(have.size()) + " bytes, want " + std::to_string(want.size());
    for (size_t i = 0; i < have.size(); ++i) {
        if (have[i] != want[i])
            return "byte " + std::to_string(i) + ": have " + std::to_string(have[i]) + ", want " +
                   std::to_string(want[i]);
    }
    return "";
}

std::string RawBytes(std::initializer_list<int> bytes) {
    std::string raw;
    for (int byte : bytes) raw += static_cast<char>(byte);
    return raw;
}

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}
