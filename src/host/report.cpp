#include "host/report.h"

#include "host/host_libs.h"

void ReportFailure(int code, ReportSite site, int line) {
    c32SetDLLErrInfo(nullptr, code, nullptr, site.unit, site.group, line);
}
