#!/bin/sh
# Writes PNM files made by netpbm into the directory given, each as NAME.pnm
# with NAME.rows beside it: netpbm's own decoding of the file in the layout the
# host receives from the import, row after row. index.txt lists the names.
#
# The layout: PGM and PPM rows at maxval 255 (pamdepth 255), except PGM below
# maxval 255, whose samples index its gray palette and stay as they are. PBM
# rows have 1 for white: the raw rows inverted, padding bits included, for a
# raw file; for a plain file, whose padding bits come out 0, the raw rows of
# the inverted image.
set -eu
export LC_ALL=C

out=${1:?usage: make_import_peer_files.sh OUTPUT_DIRECTORY}
mkdir -p "$out"
: > "$out/index.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

octal_run() {  # octal escapes for the bytes from $1 to $2, for tr
    i=$1
    while :; do
        printf '\\%03o' "$i"
        [ "$i" -eq "$2" ] && break
        if [ "$1" -lt "$2" ]; then i=$((i + 1)); else i=$((i - 1)); fi
    done
}
ascending=$(octal_run 0 255)
descending=$(octal_run 255 0)

raster() {  # the raster at the end of the raw netpbm image $work/raw
    set -- $(pamfile -machine < "$work/raw")
    # "stdin:", the format, RAW, width, height, ...
    case $2 in
        PBM) row=$((($4 + 7) / 8)) ;;
        PGM) row=$4 ;;
        PPM) row=$(($4 * 3)) ;;
        *) echo "unexpected netpbm output: $*" >&2; exit 1 ;;
    esac
    tail -c $((row * $5)) "$work/raw"
}

# emit NAME KIND: $work/image is the file; KIND is pbm-raw, pbm-plain,
# indexed (PGM below maxval 255) or levels.
emit() {
    cp "$work/image" "$out/$1.pnm"
    case $2 in
        pbm-raw | indexed) pnmtopnm < "$work/image" > "$work/raw" ;;
        pbm-plain) pnminvert < "$work/image" > "$work/raw" ;;
        levels) pamdepth 255 < "$work/image" > "$work/raw" ;;
    esac
    raster > "$work/rows"
    if [ "$2" = pbm-raw ]; then
        tr "$ascending" "$descending" < "$work/rows" > "$out/$1.rows"
    else
        cp "$work/rows" "$out/$1.rows"
    fi
    echo "$1" >> "$out/index.txt"
}

# Both variants of the image on stdin: netpbm writes raw, pnmtoplainpnm plain.
variants() {
    cat > "$work/source"
    cp "$work/source" "$work/image"
    emit "$1-raw" "$2"
    pnmtoplainpnm < "$work/source" > "$work/image"
    emit "$1-plain" "$3"
}

pbmmake -gray 13 5 | variants pbm-checker13 pbm-raw pbm-plain
pbmtext -builtin fixed "K32" | variants pbm-text pbm-raw pbm-plain
pgmramp -tb 1 9 | pamditherbw -threshold | pamtopnm | variants pbm-column1 pbm-raw pbm-plain
pgmramp -diag 9 6 | pamditherbw -threshold | pamtopnm | variants pbm-diag9 pbm-raw pbm-plain

pgmramp -diag 37 11 | variants pgm-ramp levels levels
pgmramp -diag 37 11 | pamdepth 65535 | variants pgm-ramp16 levels levels
pgmramp -lr 19 7 | pamdepth 15 | variants pgm-ramp15 indexed indexed

ppmpat -gingham3 -color=red,green,blue 29 13 > "$work/rgb"
variants ppm-gingham levels levels < "$work/rgb"
pamdepth 65535 < "$work/rgb" | variants ppm-gingham16 levels levels
pamdepth 1000 < "$work/rgb" | variants ppm-gingham1000 levels levels
pamdepth 15 < "$work/rgb" | variants ppm-gingham15 levels levels
