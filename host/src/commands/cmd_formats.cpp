// pnmhost formats [--raw]: the module's formats, from their FormatInfo records.
#include "commands/commands.h"
#include "console/text.h"

namespace {

const char* PixelWords(PixelKind kind) {
    switch (kind) {
        case PixelKind::Bilevel: return "black and white, 1 bit per pixel";
        case PixelKind::Gray: return "gray, 8 bits per pixel";
        case PixelKind::Rgb: return "RGB colour, 24 bits per pixel";
    }
    return "";
}

std::string Padded(const std::string& text, size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + " ";
}

std::string RawLine(const ModuleFormat& format) {
    const FormatInfoFields& info = format.info;
    return std::to_string(format.index) + " " + info.shortName + " \"" + info.longName +
           "\" typeCode " + std::to_string(info.typeCode) + " gatedTypeCode " +
           std::to_string(info.gatedTypeCode) + " field8 " + std::to_string(info.constant8) +
           " magic1 " + info.textMagic + " magic2 " + info.binaryMagic + "\n";
}

// The gated type code is the type code when the host's version check passed the module.
std::string Line(const ModuleFormat& format) {
    const FormatInfoFields& info = format.info;
    std::string line = Padded(info.shortName, 5) + Padded(info.longName, 19) +
                       Padded(info.textMagic + " text, " + info.binaryMagic + " binary", 20) +
                       PixelWords(format.kind);
    if (info.gatedTypeCode != info.typeCode) line += " (refused by the host's version check)";
    return line + "\n";
}

}  // namespace

int RunFormats(const Module& module, const ParsedArguments& arguments) {
    bool raw = arguments.Has("raw");
    for (const ModuleFormat& format : module.formats) WriteOut(raw ? RawLine(format) : Line(format));
    return kExitDone;
}
