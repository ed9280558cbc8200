// The record the module hands to the host's property display.
#ifndef K32PNM_HOSTAPI_PROPERTY_RECORD_H
#define K32PNM_HOSTAPI_PROPERTY_RECORD_H

#include <windows.h>

#include <cstdint>

struct PropertyRecord {
    int32_t reserved;
    int32_t hostValue;    // passed in by the host, unchanged
    char formatName[48];  // the format's long name
    BYTE tail[8];
};
static_assert(sizeof(PropertyRecord) == 64, "the host expects 64 bytes");

#endif
