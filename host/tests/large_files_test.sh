#!/bin/sh
# Files of 2 to 4 GiB (sparse here): the host hands them to the module as any
# other. A module whose scan takes their size gives their header; one whose
# scan cannot read them is named by the format whose magic the file begins
# with, never by the first format offered, which is another.
. "$(dirname "$0")/lib.sh"

# large_case NAME HEADER SIZE FORMAT WANT-INFO-TAIL
large_case() {
    printf "$2" >"$1"
    truncate -s "$3" "$1" || return
    run info "$1"
    case $out in
        "$1: $5" | "$1: error: the $4 header scan could not read the file (result -1)") ;;
        *) fail "$1: have '$out', want '$1: $5' or the $4 scan's failure" ;;
    esac
    for other in PBM PGM PPM; do
        [ "$other" = "$4" ] || case $out$err in *$other*) fail "$1: $other named in '$out$err'" ;; esac
    done
}
large_case colour.ppm 'P6\n30000 30000\n255\n' 2700000017 PPM \
    "PPM P6 30000 x 30000, maxValue 255, bitsPerPixel 24, imageType 2 (IMG_RGB), paletteEntries 0, dataOffset 17"
large_case gray.pgm 'P5\n60000 60000\n255\n' 3600000017 PGM \
    "PGM P5 60000 x 60000, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 17"

finish
