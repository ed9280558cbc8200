// Names of the error codes and reporting units that modules pass to the host.
// Plain text formatting, free of Win32.
#ifndef PNMHOST_REPORT_TEXT_H
#define PNMHOST_REPORT_TEXT_H

#include <string>

// "ERR_READ"; "code" for a value the host does not know.
const char* ErrorCodeName(int code);
// "UNIT_READ"; "unit" for a value the host does not know.
const char* ReportUnitName(int unit);
// "ERR_READ (4020) in UNIT_READ (795), group 2, line 57"
std::string ReportText(int code, int unit, int group, int line);

#endif
