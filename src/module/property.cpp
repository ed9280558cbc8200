// Property display: the host's property viewer gets a small record with the
// format's long name and the value the host passed in.
#include <windows.h>

#include <cstring>

#include "hostapi/host_libs.h"
#include "hostapi/property_record.h"
#include "module/module.h"
#include "module/operations.h"

LONG ShowFileProperties(LONG_PTR displayValue, LONG_PTR hostValue, const FormatConstants& format) {
    PropertyRecord record;
    std::memset(&record, 0, sizeof record);
    record.hostValue = static_cast<int32_t>(hostValue);
    LoadStringA(moduleInstance, format.longNameId, record.formatName, sizeof record.formatName);
    return kFioShowProperty(displayValue, &record, 0, 0, 0);
}
