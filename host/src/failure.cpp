#include "failure.h"

#include <cstdio>

std::vector<ErrorReport> TakeReports() {
    std::vector<ErrorReport> reports(static_cast<size_t>(c32GetDLLErrCount()));
    for (size_t i = 0; i < reports.size(); ++i) c32GetDLLErrInfo(static_cast<int>(i), &reports[i]);
    c32ClearDLLErrInfo();
    return reports;
}

std::string ReportLine(const ErrorReport& report) {
    char text[160];
    c32FormatDLLErrInfo(&report, text, sizeof text);
    return text;
}

void PrintFailure(const std::string& subject, const Failure& failure) {
    std::fprintf(stderr, "pnmhost: %s: %s\n", subject.c_str(), failure.message.c_str());
    PrintReports(subject, failure.reports);
}

void PrintReports(const std::string& subject, const std::vector<ErrorReport>& reports) {
    for (const ErrorReport& report : reports) {
        std::fprintf(stderr, "pnmhost: %s: %s\n", subject.c_str(), ReportLine(report).c_str());
    }
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "pnmhost: %s\n", message.c_str());
}
