#!/bin/sh
# Files of 2 GiB and more (sparse here) are images like any other: the host
# hands them to the module, reads their rows, and says in plain words where
# one ends too early, by sizes past 32 bits.
. "$(dirname "$0")/lib.sh"

# large_case NAME HEADER RASTER-BYTES WANT-INFO-TAIL [READ [SHORT]]: the file
# scans; with READ its rows are read whole, or with SHORT bytes cut off end
# in the last row.
large_case() {
    printf "$2" >"$1"
    truncate -s $(($(wc -c <"$1") + $3 - ${6:-0})) "$1" || return
    run info "$1"
    check "$1 info" "$out" "$1: $4"
    if [ -n "${5:-}" ]; then
        run read "$1" --rows /dev/null
        check "$1 read" "$status" "$([ -n "${6:-}" ] && echo 1 || echo 0)"
    fi
    rm "$1"
}
large_case colour.ppm 'P6\n30000 50000\n255\n' 4500000000 \
    "PPM P6 30000 x 50000, maxValue 255, bitsPerPixel 24, imageType 2 (IMG_RGB), paletteEntries 0, dataOffset 19"
large_case bilevel.pbm 'P4\n160000 120000\n' 2400000000 \
    "PBM P4 160000 x 120000, bitsPerPixel 1, imageType 64 (IMG_BW), paletteEntries 2, dataOffset 17"
large_case gray.pgm 'P5\n60000 60000\n255\n' 3600000000 \
    "PGM P5 60000 x 60000, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 19" read
large_case short.pgm 'P5\n60000 60000\n255\n' 3600000000 \
    "PGM P5 60000 x 60000, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 19" read 2
check_has "short message" "$err" "pnmhost: short.pgm: the image data ends in row 60000 of 60000"

finish
