#!/bin/sh
# Writes the fuzz targets' seeds: small images in every variant made by netpbm,
# headers of our own that reach the scanner's corners, and images for the
# writer target (layout in write_check.h). Past findings beside them stay.
set -e
cd "$(dirname "$0")/seeds"
mkdir -p import/pbm import/pgm import/ppm write

# The image on standard input as PATH-binary.SUFFIX and PATH-plain.SUFFIX.
both() {  # path suffix
    cat >"$1-binary.$2"
    pnmtopnm -plain "$1-binary.$2" >"$1-plain.$2"
}
cd import
pbmmake -g 13 3 | both pbm/gray-13x3 pbm
pbmmake -b 16 2 | both pbm/black-16x2 pbm
pgmramp -lr 16 4 | both pgm/ramp pgm
ppmpat -gingham2 -randomseed=1 8 4 | both ppm/gingham ppm
for maxval in 15 65535; do
    pamdepth "$maxval" pgm/ramp-binary.pgm | pamtopnm | both "pgm/ramp-$maxval" pgm
    pamdepth "$maxval" ppm/gingham-binary.ppm | pamtopnm | both "ppm/gingham-$maxval" ppm
done

# Comments wherever header whitespace may stand, CR LF line ends, tabs, plain
# bits without separators, and binary rasters that begin with whitespace bytes.
printf 'P1#c\n#c\n3#c\n2#c\n010\n011' >pbm/comments-everywhere.pbm
printf 'P1\r\n5 2\r\n1011001101' >pbm/crlf-dense-bits.pbm
printf 'P4\t9\t2\n\t\n\r \r' >pbm/tabs-whitespace-raster.pbm
printf 'P2 # c\n2 # c\n2 # c\n7 # c\n0 7\n3 4\n' >pgm/comments-everywhere.pgm
printf 'P5\r\n3 1\r\n255\r\n\r\n ' >pgm/crlf-whitespace-raster.pgm
printf 'P3\t1\t1\t65535\t65535\t0\t32768' >ppm/tabs-16bit-plain.ppm
printf 'P6 1 1 255#c\n\n\r\t' >ppm/comment-ends-header.ppm
cd ..

# Writer images: the variant (0 to 5 for P1 to P6), the width's low and high
# byte, the height, then the row bytes (printf %b escapes).
writer() {  # name variant width-low width-high height rows
    printf "\\$(printf %03o "$2")\\$(printf %03o "$3")\\$(printf %03o "$4")\\$(printf %03o "$5")%b" \
        "$6" >"write/$1"
}
rows='K32PNM\0377\0000\0200\0177\t\n\r '
for variant in 0 1 2 3 4 5; do
    digit=$((variant + 1))
    writer "p$digit-13x3" "$variant" 13 0 3 "$rows"
    writer "p$digit-300x40" "$variant" 44 1 40 "$rows"
done
writer p4-0x5 3 0 0 5 ''
writer p5-7x0 4 7 0 0 ''
writer p6-1x1-whitespace 5 1 0 1 '\t\n\r'

# Sequences of calls (layout in sequence_check.h): per step an opcode and its
# argument bytes, written here as octal escapes. The pool's files are 0 and 1
# PGM with samples past a 16-entry palette, 2 a two-byte P5, 3 P4, 4 P3, 5 P6,
# 6 a PGM header longer than the scan's window, 7 P1.
sequence() {  # name bytes
    printf "$2" >"sequence/$1"
}
mkdir -p sequence
# Each file scanned and read by its own format: scan (0), format, file, slot,
# no injection; read (1), format, slot, file, no injection, no stop (4).
steps=''
for file in 0:1 1:1 2:1 3:0 4:2 5:2 6:1 7:0; do
    steps="$steps\\000\\00${file#*:}\\00${file%:*}\\000\\000\\001\\00${file#*:}\\000\\00${file%:*}\\000\\004"
done
sequence scan-and-read-every-file "$steps"
# A scanned record written (2) into file 0 and read back from there.
sequence write-and-read-back '\000\001\002\000\000\002\001\000\000\000\004\007\001\001\000\000\000\004'
# Reads that fail (the first _lread fails: 021), stop at row 0 with 0 (000) or
# with -1 (020), and a scan whose first block behind the window is 3 bytes
# (the second _lread cut short: 023).
sequence failing-and-stopped-reads '\000\001\001\000\000\001\001\000\001\021\000\004\001\001\000\001\000\000\001\001\000\001\000\020'
sequence long-header-short-block '\000\001\006\000\023\001\003\001\001\000\006\000\004'
# Writes that fail (the first _lwrite fails: 025) on records of another
# format and on a two-byte P5, each followed by a read of the record's file;
# records of 16 bytes and of 736 bytes signed PGMF (width 3, height 1,
# maxValue 15, dataOffset 10), read and written.
sequence pgm-record-to-failing-pbm-write '\000\001\000\000\000\002\000\000\001\025\000\004\000\001\001\000\000\000\004'
sequence wide-p5-record-to-failing-write '\000\001\002\000\000\002\001\000\003\025\000\004\000\001\001\000\002\000\004'
sequence pbm-record-to-failing-pgm-write '\000\000\003\000\000\002\001\000\004\025\000\004\000\001\000\000\003\000\004'
sequence sixteen-byte-record '\003\001\017\000\000\001\001\001\000\000\004\002\002\001\005\000\004\000\001\002\001\005\000\004'
sequence short-record-signed-pgmf '\003\001\337\002\002\001\003\001\000\003\012\001\001\001\000\000\004\002\001\001\005\000\004\007\001\001\001\005\000\004'
