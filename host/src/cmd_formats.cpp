// pnmhost formats: the FormatInfo record of each format, as the host read it.
#include <cstdio>

#include "commands.h"

int RunFormats(const Module& module, const Arguments& arguments) {
    if (!arguments.empty()) return kExitUsage;
    for (const ModuleFormat& format : module.formats) {
        const FormatInfoFields& info = format.info;
        std::printf("%d %s \"%s\" typeCode %u gatedTypeCode %u field8 %ld magic1 %s magic2 %s\n",
                    format.index, info.shortName.c_str(), info.longName.c_str(), info.typeCode,
                    info.gatedTypeCode, static_cast<long>(info.constant8),
                    info.textMagic.c_str(), info.binaryMagic.c_str());
    }
    return kExitDone;
}
