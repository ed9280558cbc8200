#!/bin/sh
# pnmhost convert: the variant follows the file, the save-options choice, or
# for another format the output setting; --to converts the pixels in the host.
. "$(dirname "$0")/lib.sh"

# convert_case NAME FILE-BYTES OPTIONS WANT-OUTPUT-HEX
convert_case() {
    make_file "$1.in" "$2"
    rm -f "$K32PNM_INI"
    # shellcheck disable=SC2086
    run convert "$1.in" "$1.pnm" $3
    check "$1 status" "$status" 0
    check "$1 stderr" "$err" ""
    if [ -f "$1.pnm" ]; then check "$1 output" "$(hex "$1.pnm")" "$4"; else fail "$1: no output"; fi
}

# The record goes back to the format that read it: the file's variant,
# unless --text or --binary choose.
convert_case pgm-as-read 'P2\n3 1\n255\n0 128 255\n' "" \
    "$(hex_of 'P2\n3 1\n255\n0 128 255 \n')"
convert_case pgm-binary 'P2\n3 1\n255\n0 128 255\n' "--binary" \
    "$(hex_of 'P5\n3 1\n255\n\000\200\377')"
convert_case ppm-text 'P6\n2 1\n255\n\377\000\012\001\002\003' "--text" \
    "$(hex_of 'P3\n2 1\n255\n255 0 10 1 2 3 \n')"
convert_case pbm-binary 'P1\n3 2\n0 1 0\n1 0 1\n' "--binary" "$(hex_of 'P4\n3 2\n\137\277')"
# Gray values through the palette become levels: maximum value 15 to 255.
convert_case pgm-palette 'P2\n3 1\n15\n0 7 15\n' "--binary" \
    "$(hex_of 'P5\n3 1\n255\n\000\167\377')"

# Another format gets a foreign record; the setting (none stored: binary)
# chooses the variant.
convert_case rgb-to-gray 'P6\n4 1\n255\n\377\000\000\000\377\000\000\000\377\377\377\377' "--to pgm" \
    "$(hex_of 'P5\n4 1\n255\n\114\226\035\377')"
convert_case gray-to-bilevel 'P5\n4 1\n255\n\000\177\200\377' "--to pbm" "$(hex_of 'P4\n4 1\n\317')"
convert_case bilevel-to-gray 'P1\n2 1\n0 1\n' "--to PGM" "$(hex_of 'P5\n2 1\n255\n\377\000')"
convert_case gray-to-rgb 'P2\n2 1\n255\n7 200\n' "--to ppm" \
    "$(hex_of 'P6\n2 1\n255\n\007\007\007\310\310\310')"
convert_case rgb-to-bilevel 'P3\n2 1\n255\n200 200 200 100 100 100\n' "--to pbm --text" \
    "$(hex_of 'P1\n2 1\n0 1 \n')"

run convert rgb-to-gray.in summary.pgm --to pgm
check "summary" "$out" "summary.pgm: PGM P5 4 x 1"

# --text and --binary choose the variant of one conversion and store
# nothing; the setting that `set` stores chooses for conversions without them.
rm -f "$K32PNM_INI"
run convert gray-to-rgb.in first.ppm --to ppm --text
check "one-off variant" "$(head -c 2 first.ppm)" "P3"
check_absent "one-off variant stores nothing" "$K32PNM_INI"
run convert gray-to-rgb.in after.ppm --to ppm
check "after a one-off variant" "$(head -c 2 after.ppm)" "P6"
run set ppm text
check "set status" "$status" 0
check "stored setting" "$(tr -d '\r' <"$K32PNM_INI" | tr '\n' ' ')" "[K32_PPM] AsciiType=1 "
run convert gray-to-rgb.in second.ppm --to ppm
check "setting kept" "$(head -c 2 second.ppm)" "P3"
run convert gray-to-rgb.in binary.ppm --to ppm --binary
check "one-off over the setting" "$(head -c 2 binary.ppm)" "P6"
check "setting left as it was" "$(tr -d '\r' <"$K32PNM_INI" | tr '\n' ' ')" "[K32_PPM] AsciiType=1 "
run convert gray-to-rgb.in third.pgm --to pgm
check "setting of another format" "$(head -c 2 third.pgm)" "P5"
# A record the format read keeps its own variant, whatever the setting.
run convert gray-to-rgb.in own.pgm
check "own record variant" "$(head -c 2 own.pgm)" "P2"
run set pgm grey
check "set bad variant status" "$status" 2
check_has "set bad variant" "$err" "pnmhost: set: the variant is text or binary, not grey"

# The same format with --to still gets a foreign record.
run convert pgm-palette.in same.pgm --to pgm
check "same format status" "$status" 0
check "same format output" "$(hex same.pgm)" "$(hex_of 'P5\n3 1\n255\n\000\167\377')"

run convert pgm-as-read.in x.pgm --to gif
check "unknown format status" "$status" 2
check_has "unknown format" "$err" "pnmhost: convert: the module has no format gif; --to takes pbm, pgm, ppm"
run convert pgm-as-read.in x.pgm --text --binary
check "two variants status" "$status" 2
check_has "two variants message" "$err" "pnmhost: convert: --text and --binary exclude each other"
check_absent "two variants output" x.pgm

# A link keeps pointing where it did; the file it leads to is replaced.
mkdir real
cp pgm-as-read.in real/target.pgm
ln -s real/target.pgm link.pgm
run convert pgm-palette.in link.pgm
check "link status" "$status" 0
[ -L link.pgm ] || fail "link.pgm is no longer a link"
check "link target" "$(hex real/target.pgm)" "$(hex_of 'P2\n3 1\n255\n0 119 255 \n')"
check "link leaves no other file" "$(ls real | tr '\n' ' ')" "target.pgm "
run convert pgm-palette.in real
check "folder status" "$status" 1
check "folder message" "$err" "pnmhost: real: this is a folder, not a file"

# Without --to the output's extension names the format; .pnm and no
# extension (a dot-file has none) keep the input's format, and its variant.
# extension_case OUT WANT-START WANT-SUMMARY
extension_case() {
    rm -f "$K32PNM_INI"
    run convert rgb-to-gray.in "$1"
    check "$1 status" "$status" 0
    check "$1 start" "$(head -c 2 "$1")" "$2"
    check "$1 summary" "$out" "$1: $3"
}
extension_case colour.ppm P6 "PPM P6 4 x 1"
extension_case gray.pgm P5 "PGM P5 4 x 1"
extension_case bw.PBM P4 "PBM P4 4 x 1"
extension_case same.pnm P6 "PPM P6 4 x 1"
extension_case noextension P6 "PPM P6 4 x 1"
# A name that begins with its only dot has no extension.
extension_case .pgm P6 "PPM P6 4 x 1"
check "extension pixels" "$(hex gray.pgm)" "$(hex rgb-to-gray.pnm)"
# A stored setting that chooses the variant is named in the status line, by
# its Unix path.
run set pgm text
run convert rgb-to-gray.in chosen.pgm
check "stored variant summary" "$out" "chosen.pgm: PGM P2 4 x 1 (text, as the setting [K32_PGM] AsciiType in $K32PNM_INI chooses)"
run convert rgb-to-gray.in picture.png
check "png status" "$status" 2
check_has "png message" "$err" "pnmhost: picture.png: convert writes .pbm, .pgm and .ppm files (.pnm: the input's format), not .png; for a PNG use: pnmhost view rgb-to-gray.in picture.png"
check_absent "png output" picture.png
run convert rgb-to-gray.in picture.gif --to ppm
check "--to over the extension" "$(head -c 2 picture.gif)" "P6"

# Samples above 8 bits are written with 8, and the host says so once.
make_file deep.pgm 'P5\n2 1\n65535\n\377\377\000\001'
run convert deep.pgm shallow.pgm
check "deep status" "$status" 0
check "deep output" "$(hex shallow.pgm)" "$(hex_of 'P5\n2 1\n255\n\377\000')"
check "deep note" "$err" "pnmhost: note: deep.pgm has samples of more than 8 bits (maxValue 65535); shallow.pgm holds them with 8 bits, maxValue 255"
run convert pgm-as-read.in shallow.pgm
check "8-bit input, no note" "$err" ""

make_file broken.pgm 'P5 3 x\n'
run convert broken.pgm y.pgm
check "broken input status" "$status" 1
check_has "broken input report" "$err" "pnmhost: broken.pgm: ERR_FORMAT (4019) in UNIT_FILEDATA (794)"
check_absent "broken input output" y.pgm

finish
