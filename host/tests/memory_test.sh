#!/bin/sh
# convert streams: the host holds a row at a time, so a conversion of an image
# larger than memory is meant for peaks within 16 MiB of `pnmhost formats`,
# which loads the module and converts nothing. The input is a sparse file of
# 289 MB (17000 x 17000 gray), more than the host ever held of an image.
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

finish
