#!/bin/sh
# File names in any script: the command line comes in UTF-16, files open by
# their Unix names, and names print as they were typed, in text and JSON.
. "$(dirname "$0")/lib.sh"

mkdir 'Ordner äöü'
for name in grün.pgm 日本.pgm 'Ordner äöü/Größe ½.pgm' 'Δ-😀.pgm'; do
    make_file "$name" 'P2\n2 1\n255\n0 255\n'
    run info "$name"
    check "$name info" "$out" "$name: PGM P2 2 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"
    run info --json "$name"
    check_has "$name json" "$out" "{\"file\": \"$name\", \"format\": \"PGM\""
    run convert "$name" "$name.ppm"
    check "$name convert" "$out" "$name.ppm: PPM P6 2 x 1"
    check "$name output" "$(hex "$name.ppm")" "$(hex_of 'P6\n2 1\n255\n\000\000\000\377\377\377')"
    run read "$name" --rows "$name.rows"
    check "$name rows" "$(hex "$name.rows")" "00 ff"
    run view "$name" "$name.png"
    check "$name view" "$status" 0
done

# Errors name the file as typed too.
run info 'nicht da ß.pgm'
check "missing name" "$out" "nicht da ß.pgm: error: cannot open the file: file not found (ENOENT)"

finish
