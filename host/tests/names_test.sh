#!/bin/sh
# Every name a Unix shell can pass works for input and output: the Windows
# device names with and without an extension, the characters that Windows
# forbids, a backslash, tabs, leading and trailing blanks and dots. The host
# opens them as Unix names; Wine's path rules never see them.
. "$(dirname "$0")/lib.sh"

make_file source.pgm 'P2\n2 1\n255\n0 255\n'
tab=$(printf '\t')
info_tail="PGM P2 2 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"
rows="00 ff"
png_rows=$(hex_of 'P5\n2 1\n255\n\000\377')

# name_case NAME: a file of that name read, converted into, replaced, read
# into and viewed into, in the working folder and by an absolute path in a folder.
name_case() {
    for path in "$1" "$work/folder/$1"; do
        cp source.pgm "$path"
        run info "$path"
        check "'$path' info" "$out" "$path: $info_tail"
        run convert source.pgm "$path.ppm"
        check "'$path' convert" "$out" "$path.ppm: PPM P6 2 x 1"
        check "'$path' converted" "$(hex "$path.ppm")" "$(hex_of 'P6\n2 1\n255\n\000\000\000\377\377\377')"
        run convert source.pgm "$path" --binary
        check "'$path' replaced" "$(hex "$path")" "$(hex_of 'P5\n2 1\n255\n\000\377')"
        run read "$path" --rows "$path.rows"
        check "'$path' rows" "$(hex "$path.rows")" "$rows"
        run view "$path" "$path.png"
        check "'$path' view" "$status" 0
        check "'$path' png" "$(pngtopnm "$path.png" | hex /dev/stdin)" "$png_rows"
    done
}

# Each name runs in a folder of its own, all of them side by side: some 400
# commands, each a Wine process, would take a minute one after another.
cases=0
pids=
side_by_side() {
    cases=$((cases + 1))
    (
        work="$work/case$cases"
        mkdir -p "$work/folder" && cd "$work" && cp ../source.pgm . || exit 1
        failed=0
        name_case "$1"
        check "'$1' leaves no temporary file" "$(find . -name '*.tmp' | wc -l)" 0
        exit "$failed"
    ) &
    pids="$pids $!"
}
for device in con prn aux nul com1 com9 lpt1 lpt9 conin\$ conout\$; do
    side_by_side "$device"
    side_by_side "$device.pgm"
done
for name in AUX.PGM Com1.Pgm NUL.txt.pgm 'a"quote' 'star*' 'what?' 'less<' 'more>' 'pipe|' 'back\slash' 'colon:' \
    "tab${tab}inside" ' leading blank' 'trailing blank ' 'trailing dot.' '.leading dot' \
    '...' 'a\b\c' '*?<>|"'; do
    side_by_side "$name"
done
# A case that failed exits with its number of failures. The ids are kept as
# the cases start: dash's `$(jobs -p)` runs in a subshell that knows no jobs,
# so the script would end, and remove the cases' folders, while they run.
for pid in $pids; do
    wait "$pid" || failed=$((failed + 1))
done

finish
