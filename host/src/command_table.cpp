// The commands with their options and help texts.
#include "commands.h"

namespace {

constexpr size_t kAny = static_cast<size_t>(-1);

}  // namespace

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"formats", RunFormats, {{"raw", false}}, 0, 0, "formats [--raw]",
         "lists the module's formats",
         "Lists the formats the module offers: name, the magics of the text and the\n"
         "binary variant, and the pixels a host gets.\n"
         "\n"
         "  --raw   the FormatInfo record's fields as the module filled them\n"
         "\n"
         "example: pnmhost formats\n"},
        {"info", RunInfo, {{"json", false}}, 1, kAny, "info FILE... [--json]",
         "tells what each file holds",
         "Offers each file to the module's formats, as a host does before it opens an\n"
         "image, and prints what the header says: format, variant, size, maximum value,\n"
         "and what the host gets. \"-\" reads standard input.\n"
         "\n"
         "  --json  one JSON object per file, with an \"error\" that has a \"message\"\n"
         "\n"
         "example: pnmhost info photo.ppm scan.pbm\n"},
        {"read", RunRead, {{"rows", true}}, 1, 1, "read FILE --rows OUT",
         "writes the rows exactly as the module delivers them",
         "Imports FILE and writes every row to OUT as the module delivered it: one bit\n"
         "per pixel for PBM (1 white), one byte per pixel for PGM, three for PPM.\n"
         "\"-\" reads standard input or writes standard output.\n"
         "\n"
         "  --rows OUT, --rows=OUT   where the rows go (required)\n"
         "\n"
         "example: pnmhost read photo.ppm --rows photo.rows\n"},
        {"convert", RunConvert, {{"to", true}, {"text", false}, {"binary", false}}, 2, 2,
         "convert IN OUT [--to pbm|pgm|ppm] [--text|--binary]",
         "converts between the variants and formats",
         "Imports IN and exports OUT, one row at a time, as a host saves an image it\n"
         "opened. \"-\" reads standard input or writes standard output. OUT replaces an\n"
         "existing file only once it is complete.\n"
         "\n"
         "  --to pbm|pgm|ppm  the output format; without it OUT's extension chooses\n"
         "                    (.pbm, .pgm, .ppm; .pnm, none or \"-\": the input's format)\n"
         "  --text, --binary  the variant; without them the input's variant for the\n"
         "                    same format, else the format's stored setting (binary\n"
         "                    when none is stored). The choice is stored, as the\n"
         "                    save-options dialog stores it.\n"
         "\n"
         "Gray becomes RGB by copying the level, RGB becomes gray by Rec. 601 luma,\n"
         "gray becomes black and white at half scale. Samples above 8 bits are\n"
         "written with 8, and the host says so.\n"
         "\n"
         "examples: pnmhost convert photo.ppm photo.pgm\n"
         "          cat photo.ppm | pnmhost convert - - --to pgm --text | pamfile\n"},
        {"view", RunView, {}, 2, 2, "view IN OUT.png", "renders the image to a PNG",
         "Imports IN and writes a PNG that shows it: gray images and PBM as gray,\n"
         "PPM and colour palettes as RGB. \"-\" reads standard input or writes\n"
         "standard output.\n"
         "\n"
         "example: pnmhost view scan.pbm scan.png\n"},
        {"options", RunOptions, {}, 1, 1, "options pbm|pgm|ppm",
         "shows a format's save-options dialog",
         "Shows the format's save-options dialog (it needs a display) for an image no\n"
         "format owns, and prints the choice and the stored setting.\n"
         "\n"
         "example: pnmhost options pgm\n"},
        {"properties", RunProperties, {{"raw", false}}, 1, 1, "properties FILE [--raw]",
         "has the format show the file's properties",
         "Has the format show FILE through the host's property display, and prints\n"
         "what the format handed it.\n"
         "\n"
         "  --raw   the property record's fields as the format filled them\n"
         "\n"
         "example: pnmhost properties photo.ppm\n"},
    };
    return commands;
}
