#!/bin/sh
# convert streams: the host holds a row at a time, so a conversion of an image
# larger than memory is meant for peaks within 16 MiB of `pnmhost formats`,
# which loads the module and converts nothing. The input is a sparse file of
# 289 MB (17000 x 17000 gray), more than the host ever held of an image. A
# row that cannot be had at all is said to be so.
. "$(dirname "$0")/lib.sh"

# Peak resident memory in KiB of one run; Wine's server runs beforehand, so
# that only the host's own process is measured.
peak() {
    /usr/bin/time -f '%M' -o "$work/.peak" "$host" "$@" >/dev/null 2>"$work/.err"
    status=$?
    cat "$work/.peak"
}

run formats
base=$(peak formats)
printf 'P5\n17000 17000\n255\n' >large.pgm
truncate -s $(($(wc -c <large.pgm) + 17000 * 17000)) large.pgm

# memory_case NAME ARGUMENT...
memory_case() {
    name=$1
    shift
    used=$(peak "$@")
    check "$name status" "$status" 0
    case $(cat "$work/.err") in *pnmhost:*) fail "$name: $(cat "$work/.err")" ;; esac
    [ $((used - base)) -le 16384 ] || fail "$name: peak $used KiB, formats $base KiB: more than 16 MiB apart"
}
memory_case "gray to bilevel" convert large.pgm large.pbm
check "bilevel size" "$(wc -c <large.pbm)" $((15 + 2125 * 17000))
# Gray 0 is black, which P4 writes as 1 bits.
check "bilevel start" "$(head -c 20 large.pbm | od -An -c | tr -d ' \n')" 'P4\n1700017000\n377377377377377'
rm -f large.pbm
memory_case "gray to rgb" convert large.pgm /dev/null --to ppm
memory_case "rows" read large.pgm --rows /dev/null
rm large.pgm

# A row wider than the host can hold fails with its size in plain words,
# exit 1, and leaves nothing: 300000000 pixels as RGB are 900 MB, 2^31 - 1
# pixels more than 4 GiB. The files are sparse.
# wide_case NAME HEADER BYTES-NEEDED ARGUMENT...
wide_case() {
    name=$1
    printf "$2" >wide.in
    truncate -s "$3" wide.in
    shift 3
    run "$@"
    check "$name status" "$status" 1
    check_absent "$name output" wide.out
    check "$name leaves no temporary file" "$(ls | grep -c '\.tmp$')" 0
}
wide_case "bilevel to gray" 'P4 300000000 1\n' 37500015 convert wide.in wide.out --to pgm
check_has "bilevel to gray size" "$err" "pnmhost: wide.in: a row of 300000000 pixels needs 900000000 bytes of memory here"
wide_case "widest to colour" 'P4 2147483647 1\n' 268435472 convert wide.in wide.out --to ppm
check_has "widest to colour size" "$err" "pnmhost: wide.in: a row of 2147483647 pixels needs 6442450941 bytes of memory here"
wide_case "gray view" 'P5 300000000 1 255\n' 300000019 view wide.in wide.out.png
check_has "gray view size" "$err" "pnmhost: wide.out.png: a row of 300000000 pixels needs 900000000 bytes"
check_absent "gray view png" wide.out.png
# The module's own row of 6 GiB cannot be had either; it says so and so does
# the host.
wide_case "widest colour rows" 'P6 2147483647 1 255\n' 6442450961 read wide.in --rows wide.out
check_has "widest colour rows size" "$err" "pnmhost: wide.in: a row of 2147483647 pixels needs more memory than the module could have"
check_has "widest colour rows report" "$err" "ERR_MEMORY (1004) in UNIT_READ (795)"

# An image without rows needs no row, however wide: it converts to every
# format, a header alone.
printf 'P5\n2147483647 0\n255\n' >no-rows.pgm
for case in 'pbm P4\n2147483647 0\n' 'pgm P5\n2147483647 0\n255\n' 'ppm P6\n2147483647 0\n255\n'; do
    to=${case%% *}
    run convert no-rows.pgm "empty.$to" --to "$to" --binary
    check "no rows to $to status" "$status" 0
    check "no rows to $to" "$(hex "empty.$to")" "$(hex_of "${case#* }")"
done

finish
