#!/bin/sh
# pnmhost read FILE --rows OUT: the rows exactly as the module delivered them.
. "$(dirname "$0")/lib.sh"

# rows_case NAME FILE-BYTES WANT-ROWS-HEX
rows_case() {
    make_file "$1" "$2"
    run read "$1" --rows "$1.rows"
    check "$1 status" "$status" 0
    check "$1 stderr" "$err" ""
    if [ -f "$1.rows" ]; then check "$1 rows" "$(hex "$1.rows")" "$3"; else fail "$1: no rows file"; fi
}

# Bilevel rows: 1 is white, padding 0 from text and inverted from binary files.
rows_case text.pbm 'P1\n10 2\n0101010101\n1111100000\n' "aa 80 07 c0"
rows_case binary.pbm 'P4\n10 1\n\000\077' "ff c0"
rows_case gray.pgm 'P2\n3 2\n15\n0 7 15\n300 0255 1\n' "00 07 0f 0f 0f 01"
rows_case gray-binary.pgm 'P5\n3 1\n255\n\000\200\377' "00 80 ff"
rows_case colour.ppm 'P3\n2 1\n255\n255 0 10 1 2 3\n' "ff 00 0a 01 02 03"
rows_case colour-binary.ppm 'P6\n2 1\n255\n\377\000\012\001\002\003' "ff 00 0a 01 02 03"

run read text.pbm --rows text.pbm.rows
check "summary" "$out" "text.pbm: 2 rows of 2 bytes to text.pbm.rows"

# A raster that ends early: the module's report, and no rows file.
make_file short.pgm 'P5\n3 2\n255\n\001\002\003\004'
run read short.pgm --rows short.rows
check "short status" "$status" 1
check_has "short message" "$err" "pnmhost: short.pgm: PGM import failed (result 0)"
check_has "short report" "$err" "pnmhost: short.pgm: ERR_READ (4020) in UNIT_READ (795), group 2, line"
check_absent "short rows" short.rows

make_file bad.ppm 'P3\n1 1\n255\n1 x 3\n'
run read bad.ppm --rows bad.rows
check "bad text status" "$status" 1
check_has "bad text report" "$err" "ERR_READ (4020) in UNIT_READ (795), group 2"
check_absent "bad text rows" bad.rows

run read text.pbm
check "no --rows status" "$status" 2
check_has "no --rows usage" "$err" "usage: pnmhost read FILE --rows OUT"

finish
