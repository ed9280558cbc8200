#!/bin/sh
# "-" for standard input and output: the image alone on standard output, once
# the export succeeded; status lines on standard error. netpbm reads what
# pnmhost writes into a pipe.
. "$(dirname "$0")/lib.sh"

make_file colour.ppm 'P6\n2 1\n255\n\377\000\012\001\002\003'
gray='P2\n2 1\n255\n77 2 \n'

# A pipe in and a pipe out.
cat colour.ppm | "$host" convert - - --to pgm --text >piped.pgm 2>"$work/.err"
check "pipe status" "$?" 0
check "pipe output" "$(hex piped.pgm)" "$(hex_of "$gray")"
check "pipe status line" "$(cat "$work/.err")" "-: PGM P2 2 x 1"
check "netpbm reads the pipe" "$(cat colour.ppm | "$host" convert - - --to pgm --binary 2>/dev/null | pamfile)" \
    "stdin:	PGM raw, 2 by 1  maxval 255"

# The hexadecimal bytes of a line of text.
text_hex() {
    printf '%s\n' "$1" | od -An -v -tx1 | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# stream_case NAME WANT-STDOUT-HEX WANT-STDERR ARGUMENT...: with colour.ppm
# on standard input.
stream_case() {
    name=$1
    want_out=$2
    want_err=$3
    shift 3
    "$host" "$@" <colour.ppm >"$work/.out" 2>"$work/.err"
    check "$name status" "$?" 0
    check "$name stdout" "$(hex "$work/.out")" "$want_out"
    check "$name stderr" "$(cat "$work/.err")" "$want_err"
}
stream_case "file to stdout" "$(hex colour.ppm)" "-: PPM P6 2 x 1" convert colour.ppm -
stream_case "stdin to file" "$(text_hex 'file.ppm: PPM P3 2 x 1')" "" convert - file.ppm --text
check "stdin to file output" "$(hex file.ppm)" "$(hex_of 'P3\n2 1\n255\n255 0 10 1 2 3 \n')"
stream_case "rows to stdout" "ff 00 0a 01 02 03" "-: 1 rows of 6 bytes to -" read - --rows -
stream_case "info of stdin" "$(text_hex '-: PPM P6 2 x 1, maxValue 255, bitsPerPixel 24, imageType 2 (IMG_RGB), paletteEntries 0, dataOffset 11')" "" info -
"$host" view - - <colour.ppm 2>/dev/null | pngtopnm >view.ppm
check "png to stdout" "$(hex view.ppm)" "$(hex colour.ppm)"

# An image of more than 64 KiB, the host's copying block, goes to a pipe
# whole; the temporary file for standard input leaves nothing in TMPDIR.
{ printf 'P6\n200 200\n255\n'; head -c 120000 /dev/urandom; } >big.ppm
"$host" convert big.ppm - 2>/dev/null | cat >piped.ppm
cmp -s big.ppm piped.ppm || fail "big pipe: have $(wc -c <piped.ppm) bytes, want the $(wc -c <big.ppm) of big.ppm"
mkdir tmp
printf 'P2 1 1 255 7\n' | TMPDIR="$work/tmp" "$host" info - >/dev/null
check "stdin temporary status" "$?" 0
check "stdin temporary left" "$(ls -A tmp)" ""

# Standard output stays empty when the export or the import fails.
make_file cut.ppm 'P6\n2 2\n255\n\001\002\003'
"$host" convert - - <cut.ppm >"$work/.out" 2>"$work/.err"
check "failed import status" "$?" 1
check "failed import stdout" "$(wc -c <"$work/.out")" 0
check_has "failed import message" "$(cat "$work/.err")" "pnmhost: -: the image data ends in row 1 of 2"
: >"$work/.empty"
"$host" convert - - <"$work/.empty" >"$work/.out" 2>"$work/.err" || true
check_has "empty stdin" "$(cat "$work/.err")" "pnmhost: -: the file is empty"

# A device is written directly, and the status line stays off it.
"$host" convert colour.ppm /dev/null >"$work/.out" 2>"$work/.err"
check "device status" "$?" 0
check "device stdout" "$(cat "$work/.out")" ""
check "device stderr" "$(cat "$work/.err")" "/dev/null: PPM P6 2 x 1"
[ -c /dev/null ] || fail "/dev/null is no longer a device"

# A stream that is no image by its first bytes fails at once, before more
# of it is copied: a device and a pipe that never end, into a temporary
# folder that stays empty (64 MiB at most should that fail). A magic that
# comes in two reads is still one.
mkdir temporary
not_pnm="not a PBM, PGM or PPM file: those begin with P1 to P6"
(ulimit -f 131072 && TMPDIR="$work/temporary" timeout 60 "$host" info /dev/zero) \
    >"$work/.out" 2>"$work/.err"
check "endless device status" "$?" 1
check "endless device" "$(cat "$work/.out")" "/dev/zero: error: $not_pnm"
(ulimit -f 131072 && yes | TMPDIR="$work/temporary" timeout 60 "$host" convert - endless.pgm) \
    >"$work/.out" 2>"$work/.err"
check "endless pipe status" "$?" 1
check "endless pipe" "$(cat "$work/.err")" "pnmhost: -: $not_pnm"
check "endless nothing kept" "$(find temporary endless.pgm -name 'pnm*' 2>/dev/null | wc -l)" 0
(printf P; sleep 1; printf '2 1 1 255 7\n') | "$host" info - >"$work/.out" 2>&1
check "a magic in two reads" "$(cat "$work/.out")" "-: PGM P2 1 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"

finish
