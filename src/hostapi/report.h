// Failure reports to the host: named codes and units, one helper that reports.
#ifndef K32PNM_HOSTAPI_REPORT_H
#define K32PNM_HOSTAPI_REPORT_H

enum ErrorCode {
    ERR_MEMORY = 1004,
    ERR_FORMAT = 4019,
    ERR_READ = 4020,
    ERR_WRITE = 4021,
    ERR_UNSUPPORTED = 4026,
};

enum ReportUnit {
    UNIT_FORMATINFO = 793,
    UNIT_FILEDATA = 794,
    UNIT_READ = 795,
    UNIT_WRITE = 796,
};

// Each kind of reporting site has its unit and a fixed group value.
struct ReportSite {
    int unit;
    int group;
};

constexpr ReportSite kSiteFormatInfo{UNIT_FORMATINFO, 10};
constexpr ReportSite kSiteScan{UNIT_FILEDATA, 1};
constexpr ReportSite kSiteReadEntry{UNIT_READ, 1};
constexpr ReportSite kSiteReader{UNIT_READ, 2};
constexpr ReportSite kSiteWriteEntry{UNIT_WRITE, 2};
constexpr ReportSite kSiteWriter{UNIT_WRITE, 4};

void ReportFailure(int code, ReportSite site, int line);

// The host learns the source line of the statement that reports.
#define REPORT_FAILURE(code, site) ReportFailure((code), (site), __LINE__)

#endif
