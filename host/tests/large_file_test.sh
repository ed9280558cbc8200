#!/bin/sh
# Outputs past 2 GiB: the host opens its files for 64-bit offsets, so the
# 32-bit process writes them whole. A sparse P5 of 28300 x 28300 (800 MB that
# take no room) becomes a P6 of 2,402,670,019 bytes.
. "$(dirname "$0")/lib.sh"

free_kib=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt 4000000 ]; then
    echo "note: $((free_kib / 1024)) MiB free here, 4 GB needed; the large output is not checked"
    finish
    exit 0
fi

printf 'P5\n28300 28300\n255\n' >large.pgm
truncate -s $((28300 * 28300 + 19)) large.pgm
run convert large.pgm large.ppm --to ppm
check "status" "$status" 0
check "message" "$err" ""
check "status line" "$out" "large.ppm: PPM P6 28300 x 28300"
check "size" "$(stat -c %s large.ppm)" 2402670019
check "header" "$(head -c 19 large.ppm | od -An -c | tr -s ' \n' '  ')" \
    " P 6 \\n 2 8 3 0 0 2 8 3 0 0 \\n 2 5 5 \\n "
rm -f large.ppm

finish
