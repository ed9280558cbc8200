// What went wrong in a command, with the module's error reports, and how the
// host tells it on standard error: plain words first, then the codes.
#ifndef PNMHOST_FAILURE_H
#define PNMHOST_FAILURE_H

#include <windows.h>

#include <string>
#include <vector>

#include "error_reports.h"

struct Failure {
    std::string message;               // what is wrong, in plain words
    std::string detail;                // what the host saw, for those who want it; may be ""
    std::vector<ErrorReport> reports;  // made by the module during the failed call
    bool answered = false;             // the module returned `result`
    LONG_PTR result = 0;
};

// The reports kept since the last call; the list is empty afterwards.
std::vector<ErrorReport> TakeReports();

std::string ReportLine(const ErrorReport& report);

// "pnmhost: subject: message", the detail, then the reports.
void PrintFailure(const std::string& subject, const Failure& failure);

// "pnmhost: subject: ERR_READ (4020) in UNIT_READ (795), group 2, line 57", one per report.
void PrintReports(const std::string& subject, const std::vector<ErrorReport>& reports);

// "pnmhost: message", for mistakes in the command line and notes.
void PrintError(const std::string& message);

#endif
