// The host's side of kFioUtil.dll's property display: what a module handed
// kFioShowProperty last, kept until the host takes it.
#ifndef PNMHOST_SHOWN_PROPERTY_H
#define PNMHOST_SHOWN_PROPERTY_H

#include <windows.h>

#include "hostapi/property_record.h"

#ifdef PNMHOST_BUILDING_KFIOUTIL
#define KFIOUTIL_API extern "C" __declspec(dllexport)
#else
#define KFIOUTIL_API extern "C" __declspec(dllimport)
#endif

// 1 and the value and record of the last display since the last call; 0 when
// nothing was shown.
KFIOUTIL_API int __cdecl kFioTakeShownProperty(LONG_PTR* value, PropertyRecord* record);

#endif
