#!/bin/sh
# pnmhost formats and properties, the command line, and the wrapper.
. "$(dirname "$0")/lib.sh"

run formats
check "formats status" "$status" 0
check "formats" "$out" 'PBM  Portable Bitmap    P1 text, P4 binary  black and white, 1 bit per pixel
PGM  Portable Graymap   P2 text, P5 binary  gray, 8 bits per pixel
PPM  Portable Pixelmap  P3 text, P6 binary  RGB colour, 24 bits per pixel'
check "formats stderr" "$err" ""
# The FormatInfo records as the module filled them.
run formats --raw
check "raw formats" "$out" '0 PBM "Portable Bitmap" typeCode 1 gatedTypeCode 1 field8 1 magic1 P1 magic2 P4
1 PGM "Portable Graymap" typeCode 8 gatedTypeCode 8 field8 1 magic1 P2 magic2 P5
2 PPM "Portable Pixelmap" typeCode 32 gatedTypeCode 32 field8 1 magic1 P3 magic2 P6'
check "formats stderr" "$err" ""

# The format hands the host's property display its long name and the record.
make_file gray.pgm 'P5\n1 1\n255\n\000'
run properties gray.pgm
check "properties status" "$status" 0
check "properties" "$out" "gray.pgm: Portable Graymap, shown for the record the host read, without an owner window"
run properties gray.pgm --raw
check_has "properties record" "$out" 'properties: value 0, hostValue '
check_has "properties name" "$out" 'formatName "Portable Graymap"'
check_has "properties result" "$out" "gray.pgm: the property display returned 1"
make_file colour.ppm 'P3\n1 1\n255\n1 2 3\n'
run properties colour.ppm
check_has "ppm properties" "$out" 'colour.ppm: Portable Pixelmap, shown'


# The wrapper runs the build it is given from any directory, with paths as typed.
mkdir sub
(cd sub && "$host" info ../gray.pgm >"$work/.out")
check "relative path" "$(cat "$work/.out")" "../gray.pgm: PGM P5 1 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"
PNMHOST_EXE="$work/none.exe" "$host" formats >"$work/.out" 2>"$work/.err"
check "no build status" "$?" 2
check_has "no build message" "$(cat "$work/.err")" "none.exe is not built; run: make demo (or make win32)"

finish
