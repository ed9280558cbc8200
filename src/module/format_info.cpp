// The FormatInfo record that describes a format to the host.
#include <windows.h>

#include "hostapi/host_libs.h"
#include "hostapi/report.h"
#include "module/format_info.h"
#include "module/module.h"
#include "module/operations.h"

namespace {

using namespace formatinfo;

void Put16(BYTE* record, size_t offset, uint16_t value) {
    record[offset] = static_cast<BYTE>(value);
    record[offset + 1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

HGLOBAL BuildFormatInfo(const FormatConstants& format) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kSize);
    if (handle == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteFormatInfo);
        return nullptr;
    }
    BYTE* record = static_cast<BYTE*>(GlobalLock(handle));
    if (record == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteFormatInfo);
        GlobalFree(handle);
        return nullptr;
    }
    Put16(record, kTypeCode, format.typeCode);
    Put16(record, kGatedTypeCode, CheckFIOVersion(moduleInstance) == 1 ? format.typeCode : 0);
    record[kConstantOne] = 1;
    LoadStringA(moduleInstance, format.shortNameId, reinterpret_cast<char*>(record + kShortName),
                kShortNameSize);
    LoadStringA(moduleInstance, format.longNameId, reinterpret_cast<char*>(record + kLongName),
                kLongNameSize);
    record[kMagicLength1] = 2;
    record[kMagicLength2] = 2;
    record[kMagic1] = 'P';
    record[kMagic1 + 1] = static_cast<BYTE>(format.textDigit);
    record[kMagic2] = 'P';
    record[kMagic2 + 1] = static_cast<BYTE>(format.binaryDigit);
    GlobalUnlock(handle);
    return handle;
}
