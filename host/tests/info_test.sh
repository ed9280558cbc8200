#!/bin/sh
# pnmhost info: each file offered to the three formats, in text and as JSON.
. "$(dirname "$0")/lib.sh"

# info_case NAME FILE-BYTES WANT-STATUS WANT-LINE WANT-REPORT [WANT-DETAIL]: a
# refused file is told in plain words, the scan's answer and report follow.
info_case() {
    make_file "$1" "$2"
    run info "$1"
    check "$1 status" "$status" "$3"
    check "$1 line" "$out" "$1: $4"
    if [ -n "$5" ]; then check_has "$1 report" "$err" "pnmhost: $1: $5"; else check "$1 stderr" "$err" ""; fi
    if [ -n "${6:-}" ]; then check_has "$1 detail" "$err" "pnmhost: $1: $6"; fi
}

info_case text.pbm 'P1\n3 2\n0 1 0\n1 0 1\n' 0 \
    "PBM P1 3 x 2, bitsPerPixel 1, imageType 64 (IMG_BW), paletteEntries 2, dataOffset 7" ""
info_case binary.pbm 'P4\n10 1\n\000\077' 0 \
    "PBM P4 10 x 1, bitsPerPixel 1, imageType 64 (IMG_BW), paletteEntries 2, dataOffset 8" ""
info_case comments.pgm 'P2\n# one\n# two\n3 2\n15\n0 1 2\n3 4 5\n' 0 \
    "PGM P2 3 x 2, maxValue 15, bitsPerPixel 8, imageType 8 (IMG_PAL16), paletteEntries 16, dataOffset 22" ""
info_case small.pgm 'P5 2 1 100\n\001\002' 0 \
    "PGM P5 2 x 1, maxValue 100, bitsPerPixel 8, imageType 4 (IMG_PAL256), paletteEntries 256, dataOffset 11" ""
info_case full.pgm 'P5\n2 1\n255\n\001\002' 0 \
    "PGM P5 2 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11" ""
info_case colour.ppm 'P6\n1 1\n255\n\377\000\012' 0 \
    "PPM P6 1 x 1, maxValue 255, bitsPerPixel 24, imageType 2 (IMG_RGB), paletteEntries 0, dataOffset 11" ""
info_case broken.pgm 'P5 3 x 255\n' 1 \
    'error: the height is "x", not a number' \
    "ERR_FORMAT (4019) in UNIT_FILEDATA (794), group 1, line" \
    "the PGM header scan refused the file (result 0)"
info_case cut.ppm 'P6 3 2 255' 1 \
    "error: the file ends inside the header, right after its maxValue 255" \
    "ERR_READ (4020) in UNIT_FILEDATA (794), group 1, line" \
    "the PPM header scan could not read the file (result -1)"
info_case picture.gif 'GIF89a' 1 \
    "error: not a PBM, PGM or PPM file: those begin with P1 to P6" \
    "ERR_FORMAT (4019) in UNIT_FILEDATA (794), group 1, line" \
    "not a PBM, PGM or PPM file (result 0)"
info_case empty.pbm '' 1 "error: the file is empty" \
    "ERR_FORMAT (4019) in UNIT_FILEDATA (794), group 1, line"
info_case deep.pgm 'P5\n1 1\n70000\n\000\000' 1 \
    "error: maxValue 70000 is above 65535, the largest a binary file can have" \
    "ERR_FORMAT (4019) in UNIT_FILEDATA (794), group 1, line"
info_case wide.pbm 'P4\n3000000000 1\n' 1 \
    "error: the width 3000000000 is above 2147483647, the largest a header can hold" \
    "ERR_FORMAT (4019) in UNIT_FILEDATA (794), group 1, line"
info_case short.pgm 'P2\n# just a comment\n' 1 "error: the header ends before its width" \
    "ERR_READ (4020) in UNIT_FILEDATA (794), group 1, line"

# Only the refusal that tells why is shown: one report, not one per format.
run info broken.pgm
check "broken.pgm report count" "$(printf '%s\n' "$err" | grep -c ERR_)" 1

# A name in the root folder, and one that looks like a descriptor too big
# to be one, are files that are not there.
for name in missing.ppm /missing-k32pnm-$$.ppm /dev/fd/4294967296 /proc/self/fd/99999999999; do
    run info "$name"
    check "$name status" "$status" 1
    check "$name line" "$out" "$name: error: cannot open the file: file not found (ENOENT)"
done
run info nowhere/missing.ppm
check "missing folder line" "$out" "nowhere/missing.ppm: error: cannot open the file: folder not found"

# Several files: one line each, in order; one failure fails the command.
run info text.pbm broken.pgm colour.ppm
check "several status" "$status" 1
check "several names" "$(printf '%s\n' "$out" | cut -d: -f1 | tr '\n' ' ')" \
    "text.pbm broken.pgm colour.ppm "
run info text.pbm colour.ppm
check "all read status" "$status" 0

run info --json-lines comments.pgm text.pbm broken.pgm cut.ppm missing.ppm
check "json lines status" "$status" 1
check "json lines" "$out" '{"file": "comments.pgm", "format": "PGM", "magic": "P2", "width": 3, "height": 2, "maxValue": 15, "bitsPerPixel": 8, "imageType": 8, "paletteEntries": 16, "dataOffset": 22, "error": null}
{"file": "text.pbm", "format": "PBM", "magic": "P1", "width": 3, "height": 2, "maxValue": null, "bitsPerPixel": 1, "imageType": 64, "paletteEntries": 2, "dataOffset": 7, "error": null}
{"file": "broken.pgm", "format": null, "magic": null, "width": null, "height": null, "maxValue": null, "bitsPerPixel": null, "imageType": null, "paletteEntries": null, "dataOffset": null, "error": {"message": "the height is \"x\", not a number", "code": 4019, "unit": 794, "result": 0}}
{"file": "cut.ppm", "format": null, "magic": null, "width": null, "height": null, "maxValue": null, "bitsPerPixel": null, "imageType": null, "paletteEntries": null, "dataOffset": null, "error": {"message": "the file ends inside the header, right after its maxValue 255", "code": 4020, "unit": 794, "result": -1}}
{"file": "missing.ppm", "format": null, "magic": null, "width": null, "height": null, "maxValue": null, "bitsPerPixel": null, "imageType": null, "paletteEntries": null, "dataOffset": null, "error": {"message": "cannot open the file: file not found (ENOENT)", "code": null, "unit": null, "result": null}}'
check_has "json lines report" "$err" "pnmhost: broken.pgm: ERR_FORMAT (4019) in UNIT_FILEDATA (794)"
lines=$out

# --json: the same objects as one JSON array, which a JSON reader takes.
run info --json comments.pgm text.pbm broken.pgm cut.ppm missing.ppm
check "json status" "$status" 1
check "json" "$out" "$(printf '[\n%s\n]' "$(printf '%s\n' "$lines" | sed 's/^/  /; $!s/$/,/')")"
check "json document" "$(printf '%s\n' "$out" | python3 -m json.tool >/dev/null && echo valid)" valid
check_has "json report" "$err" "pnmhost: broken.pgm: ERR_FORMAT (4019) in UNIT_FILEDATA (794)"
run info --json text.pbm
check "json of one file" "$(printf '%s\n' "$out" | python3 -c 'import json, sys; print(json.load(sys.stdin)[0]["magic"])')" P1
run info --json --json-lines text.pbm
check "json and json lines status" "$status" 2

# Absolute Unix paths work as typed.
run info --json "$work/colour.ppm"
check_has "absolute path" "$out" "{\"file\": \"$work/colour.ppm\", \"format\": \"PPM\""

run info
check "no file status" "$status" 2
check_has "no file usage" "$err" "usage: pnmhost info FILE... [--json|--json-lines]"

finish
