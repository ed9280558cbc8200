// The host's side of k32Comm.dll: the error reports that image-file modules
// make through c32SetDLLErrInfo are kept until the host takes them.
#ifndef PNMHOST_ERROR_REPORTS_H
#define PNMHOST_ERROR_REPORTS_H

#ifdef PNMHOST_BUILDING_K32COMM
#define K32COMM_API extern "C" __declspec(dllexport)
#else
#define K32COMM_API extern "C" __declspec(dllimport)
#endif

struct ErrorReport {
    int code;
    int unit;
    int group;
    int line;
};

// Reports kept since the last clear, oldest first.
K32COMM_API int __cdecl c32GetDLLErrCount();
// Copies report `index`; returns 0 when there is no such report.
K32COMM_API int __cdecl c32GetDLLErrInfo(int index, ErrorReport* report);
K32COMM_API void __cdecl c32ClearDLLErrInfo();
// "ERR_READ (4020) in UNIT_READ (795), group 2, line 57"; returns the length.
K32COMM_API int __cdecl c32FormatDLLErrInfo(const ErrorReport* report, char* buffer, int size);

#endif
