/*
 * Collects the module's error reports and writes messages to standard error; PrintFailure repeats
 * the subject on each line, so a line makes sense alone.
 */
#include "console/failure.h"

#include "console/text.h"

// The list is sized from the count, copied by index and cleared last. Clearing sooner would lose
// the reports; leaving them would charge them to a later call.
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
    WriteErr("pnmhost: " + subject + ": " + failure.message + "\n");
    if (!failure.detail.empty()) WriteErr("pnmhost: " + subject + ": " + failure.detail + "\n");
    PrintReports(subject, failure.reports);
}

void PrintReports(const std::string& subject, const std::vector<ErrorReport>& reports) {
    for (const ErrorReport& report : reports) {
        WriteErr("pnmhost: " + subject + ": " + ReportLine(report) + "\n");
    }
}

void PrintError(const std::string& message) { WriteErr("pnmhost: " + message + "\n"); }
