// The commands with their options and help texts.
#include "commands/commands.h"

namespace {

// Converting -1 to an unsigned type gives its largest value, so as an upper bound on operands this
// is a number no command line can exceed. A plain comparison with mostOperands therefore works for
// these commands too, without a special case for "no limit".
constexpr size_t kAny = static_cast<size_t>(-1);

}  // namespace

// Entries are filled by position in the order of Command's fields: name, function, options, fewest
// and most operands, usage, summary, help. Inserting or moving a field in the struct means
// changing all the entries. In an option, true marks one that takes a value, as "rows", "to" and
// "out-dir" do, and false a bare switch. Where a third string is given, it names the option that
// the usage text shows as the alternative: "json-lines" names "json", and "binary" names "text". A
// new command needs its Run function declared in commands.h and an entry here.
const std::vector<Command>& Commands() {
    // Built at the first call and kept until the program ends. The bounds count operands, not
    // options or their values: "convert photo.ppm photo.pgm" has 2, and "read photo.ppm --rows
    // photo.rows" has 1. They also protect the commands: RunSet reads two operands without looking
    // at the count, so its 2 and 2 must stay. For view the lower bound is 1 because the --out-dir
    // form accepts a single input; RunView then demands two names itself when no folder is given.
    // Usage strings omit the program's name on their first line but carry it on a second one.
    static const std::vector<Command> commands = {
        {"formats", RunFormats, {{"raw", false}}, 0, 0, "formats [--raw]",
         "lists the module's formats",
         "Lists the formats the module offers: name, the magics of the text and the\n"
         "binary variant, and the pixels a host gets.\n"
         "\n"
         "  --raw   the FormatInfo record's fields as the module filled them\n"
         "\n"
         "example: pnmhost formats\n"},
        {"info", RunInfo, {{"json", false}, {"json-lines", false, "json"}}, 1, kAny,
         "info FILE... [--json|--json-lines]",
         "tells what each file holds",
         "Offers each file to the module's formats, as a host does before it opens an\n"
         "image, and prints what the header says: format, variant, size, maximum value,\n"
         "and what the host gets. \"-\" reads standard input.\n"
         "\n"
         "  --json        one JSON array, an object per file, with an \"error\" that\n"
         "                has a \"message\"\n"
         "  --json-lines  the same objects, one per line\n"
         "\n"
         "example: pnmhost info photo.ppm scan.pbm\n"},
        {"read", RunRead, {{"rows", true}, {"force", false}}, 1, 1,
         "read FILE --rows OUT [--force]",
         "writes the rows exactly as the module delivers them",
         "Imports FILE and writes every row to OUT as the module delivered it: one bit\n"
         "per pixel for PBM (1 white), one byte per pixel for PGM, three for PPM.\n"
         "\"-\" reads standard input or writes standard output.\n"
         "\n"
         "  --rows OUT, --rows=OUT   where the rows go (required)\n"
         "  --force                  replace OUT even when it is read-only or named\n"
         "                           .pbm, .pgm or .ppm\n"
         "\n"
         "example: pnmhost read photo.ppm --rows photo.rows\n"},
        {"convert", RunConvert,
         {{"to", true}, {"text", false}, {"binary", false, "text"}, {"force", false},
          {"out-dir", true}},
         1, kAny,
         "convert IN OUT [--to pbm|pgm|ppm] [--text|--binary] [--force]\n"
         "       pnmhost convert IN... --out-dir DIR [--to pbm|pgm|ppm] [--text|--binary]"
         " [--force]",
         "converts between the variants and formats",
         "Imports IN and exports OUT, one row at a time, as a host saves an image it\n"
         "opened. \"-\" reads standard input or writes standard output. OUT replaces an\n"
         "existing file only once it is complete, with that file's permissions, and\n"
         "never one of the inputs.\n"
         "\n"
         "  --to pbm|pgm|ppm  the output format; without it OUT's extension chooses\n"
         "                    (.pbm, .pgm, .ppm; .pnm, none or \"-\": the input's format)\n"
         "  --text, --binary  the variant of this conversion; without them the input's\n"
         "                    variant for the same format, else the format's stored\n"
         "                    setting (binary when none is stored; pnmhost set, options)\n"
         "  --out-dir DIR     every IN to DIR, named after it, with the extension of\n"
         "                    its output format, all in one process\n"
         "  --force           replace an output even when it is read-only or its\n"
         "                    extension names another format\n"
         "\n"
         "Gray becomes RGB by copying the level, RGB becomes gray by Rec. 601 luma,\n"
         "gray becomes black and white at half scale. Samples above 8 bits are\n"
         "written with 8, and the host says so.\n"
         "\n"
         "examples: pnmhost convert photo.ppm photo.pgm\n"
         "          pnmhost convert *.ppm --out-dir gray --to pgm\n"
         "          cat photo.ppm | pnmhost convert - - --to pgm --text | pamfile\n"},
        {"view", RunView, {{"force", false}, {"out-dir", true}}, 1, kAny,
         "view IN OUT.png [--force]\n"
         "       pnmhost view IN... --out-dir DIR [--force]",
         "renders the image to a PNG",
         "Imports IN and writes a PNG that shows it: gray images and PBM as gray,\n"
         "PPM and colour palettes as RGB. \"-\" reads standard input or writes\n"
         "standard output. OUT is a .png file (never the input), \"-\" or a device.\n"
         "\n"
         "  --out-dir DIR  every IN to DIR as NAME.png, all in one process\n"
         "  --force        replace an output even when it is read-only\n"
         "\n"
         "example: pnmhost view scan.pbm scan.png\n"},
        {"options", RunOptions, {}, 1, 1, "options pbm|pgm|ppm",
         "shows a format's save-options dialog",
         "Shows the format's save-options dialog (it needs a display) for an image no\n"
         "format owns, and prints the choice and the stored setting.\n"
         "\n"
         "example: pnmhost options pgm\n"},
        {"set", RunSet, {}, 2, 2, "set pbm|pgm|ppm text|binary",
         "stores a format's output-mode setting",
         "Stores the variant that conversions to the format use when they are given\n"
         "neither --text nor --binary and the record is not the format's own, as the\n"
         "save-options dialog stores it, and prints the setting.\n"
         "\n"
         "example: pnmhost set pgm text\n"},
        {"properties", RunProperties, {{"raw", false}}, 1, 1, "properties FILE [--raw]",
         "has the format show the file's properties",
         "Has the format show FILE through the host's property display, and prints\n"
         "what the format handed it.\n"
         "\n"
         "  --raw   the property record's fields as the format filled them\n"
         "\n"
         "example: pnmhost properties photo.ppm\n"},
    };
    // The reference stays valid for the rest of the run, and so do pointers to single entries,
    // because the vector is const and never grows after it is built. Callers need no copy.
    return commands;
}
