#!/bin/sh
# pnmhost view IN OUT.png: the image through its palette, as 1-bit gray for
# black and white, 8-bit gray where every pixel is a gray level and RGB
# otherwise, in a PNG that netpbm decodes back to the colours shown.
. "$(dirname "$0")/lib.sh"

# view_case NAME FILE-BYTES WANT-PPM-OF-THE-PNG (as printf makes it)
view_case() {
    make_file "$1" "$2"
    run view "$1" "$1.png"
    check "$1 status" "$status" 0
    check "$1 stderr" "$err" ""
    if [ -f "$1.png" ]; then
        pngtopnm "$1.png" >"$1.ppm"
        check "$1 colours" "$(hex "$1.ppm")" "$(hex_of "$3")"
    else
        fail "$1: no PNG"
    fi
}

# Black and white is a 1-bit PNG, which netpbm decodes to PBM.
view_case bilevel.pbm 'P1\n3 1\n0 1 0\n' 'P4\n3 1\n\100'
view_case wide.pbm 'P1\n10 2\n0000000001\n1000000000\n' 'P4\n10 2\n\000\100\200\000'
# Gray samples are palette indices below the maximum value 255: 7 of 15 is 119.
view_case ramp.pgm 'P2\n3 1\n15\n0 7 15\n' 'P5\n3 1\n255\n\000\167\377'
# The palette of maximum value 4 shows 3 and 4 as white, and 1 as 85.
view_case four.pgm 'P2\n3 1\n4\n1 3 4\n' 'P5\n3 1\n255\n\125\377\377'
view_case levels.pgm 'P5\n2 1\n255\n\007\310' 'P5\n2 1\n255\n\007\310'
view_case colour.ppm 'P3\n2 1\n255\n255 0 10 1 2 3\n' 'P6\n2 1\n255\n\377\000\012\001\002\003'

# Larger images, through every row filter and several data chunks.
pgmramp -diagonal 300 200 >diagonal.pgm
{ printf 'P6\n300 200\n255\n'; head -c 180000 /dev/urandom; } >noise.ppm
for file in diagonal.pgm noise.ppm; do
    run view "$file" "$file.png"
    check "$file status" "$status" 0
    check "$file colours" "$(pngtopnm "$file.png" | cksum)" "$(cksum <"$file")"
done

run view ramp.pgm ramp.pgm.png
check "summary" "$out" "ramp.pgm.png: 3 x 1 gray PNG of ramp.pgm"

make_file empty.pgm 'P5\n0 0\n255\n '
run view empty.pgm empty.png
check "empty status" "$status" 1
check_has "empty message" "$err" "pnmhost: empty.png: an image without pixels has no PNG view"
check_absent "empty png" empty.png

make_file short.ppm 'P6\n2 2\n255\n\001\002\003'
run view short.ppm short.png
check "short status" "$status" 1
check_has "short report" "$err" "ERR_READ (4020) in UNIT_READ (795), group 2"
check_absent "short png" short.png

# view writes a PNG, never onto its input and never under another extension.
cp ramp.pgm kept.pgm
run view kept.pgm kept.pgm
check "onto the input status" "$status" 2
check "onto the input message" "$err" "pnmhost: kept.pgm: this is the input; pnmhost never writes onto its own input, and wrote nothing
usage: pnmhost view IN OUT.png [--force]
       pnmhost view IN... --out-dir DIR [--force]"
check "onto the input kept" "$(hex kept.pgm)" "$(hex ramp.pgm)"
cp ramp.pgm disguised.png
ln -s disguised.png link.png
for out in disguised.png link.png; do
    run view disguised.png "$out"
    check "$out: onto the input by a PNG name" "$status" 2
done
check "disguised input kept" "$(hex disguised.png)" "$(hex ramp.pgm)"
for name in other.pgm other.ppm other noext.PNG.bak; do
    run view ramp.pgm "$name"
    check "$name status" "$status" 2
    check_has "$name message" "$err" "pnmhost: $name: view writes .png files; name the output OUT.png, or \"-\""
    check_absent "$name output" "$name"
done
run view ramp.pgm upper.PNG
check "upper-case extension" "$status" 0

finish
