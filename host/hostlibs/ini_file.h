// The host's side of k32GetKelvoIniFileName: for as long as it lasts, the
// host may have k32Comm name another ini file, so that a module reads a
// setting the host chose for one call and the user's file stays as it was.
#ifndef PNMHOST_INI_FILE_H
#define PNMHOST_INI_FILE_H

#include "error_reports.h"  // K32COMM_API

// Names `path` (a full Windows path) until it is called again with null.
K32COMM_API void __cdecl k32UseIniFile(const char* path);

#endif
