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

mkdir folder
# name_case NAME: a file of that name read, converted onto, read into and
# viewed into, in the working folder and by an absolute path in a folder.
name_case() {
    for path in "$1" "$work/folder/$1"; do
        cp source.pgm "$path"
        run info "$path"
        check "'$path' info" "$out" "$path: $info_tail"
        run convert source.pgm "$path.ppm"
        check "'$path' convert" "$out" "$path.ppm: PPM P6 2 x 1"
        check "'$path' converted" "$(hex "$path.ppm")" "$(hex_of 'P6\n2 1\n255\n\000\000\000\377\377\377')"
        run convert "$path" "$path" --binary
        check "'$path' onto itself" "$(hex "$path")" "$(hex_of 'P5\n2 1\n255\n\000\377')"
        run read "$path" --rows "$path.rows"
        check "'$path' rows" "$(hex "$path.rows")" "$rows"
        run view "$path" "$path.png"
        check "'$path' view" "$status" 0
        check "'$path' png" "$(pngtopnm "$path.png" | hex /dev/stdin)" "$png_rows"
    done
}

for device in con prn aux nul com1 com9 lpt1 lpt9 conin\$ conout\$; do
    name_case "$device"
    name_case "$device.pgm"
done
for name in AUX.PGM Com1.Pgm NUL.txt.pgm 'a"quote' 'star*' 'what?' 'less<' 'more>' 'pipe|' 'back\slash' 'colon:' \
    "tab${tab}inside" ' leading blank' 'trailing blank ' 'trailing dot.' '.leading dot' \
    '...' 'a\b\c' '*?<>|"'; do
    name_case "$name"
done
check "no temporary file left" "$(find . -name '*.tmp' | wc -l)" 0

finish
