#include "hostapi/report.h"

#include "hostapi/host_libs.h"

void ReportFailure(int code, ReportSite site, int line) {
    c32SetDLLErrInfo(nullptr, code, nullptr, site.unit, site.group, line);
}
