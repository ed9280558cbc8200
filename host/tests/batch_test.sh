#!/bin/sh
# Many files in one process: convert and view take several inputs with
# --out-dir DIR, name each output after its input with the extension of its
# format, go on after a file that fails and then exit with 1.
. "$(dirname "$0")/lib.sh"

mkdir in out views
make_file in/colour.ppm 'P6\n2 1\n255\n\377\000\012\001\002\003'
make_file in/gray.pgm 'P2\n2 1\n255\n7 200\n'
make_file in/bw.pbm 'P1\n2 1\n0 1\n'
make_file 'in/two.dots.ppm' 'P3\n1 1\n255\n1 2 3\n'
make_file in/noextension 'P5\n1 1\n255\n\012'

# --to names the format of every output.
run convert in/colour.ppm in/gray.pgm in/bw.pbm in/two.dots.ppm in/noextension --out-dir out --to pgm
check "to pgm status" "$status" 0
check "to pgm lines" "$out" "out/colour.pgm: PGM P5 2 x 1
out/gray.pgm: PGM P5 2 x 1
out/bw.pgm: PGM P5 2 x 1
out/two.dots.pgm: PGM P5 1 x 1
out/noextension.pgm: PGM P5 1 x 1"
check "to pgm colour" "$(hex out/colour.pgm)" "$(hex_of 'P5\n2 1\n255\n\115\002')"
check "to pgm gray" "$(hex out/gray.pgm)" "$(hex_of 'P5\n2 1\n255\n\007\310')"
check "to pgm bw" "$(hex out/bw.pgm)" "$(hex_of 'P5\n2 1\n255\n\377\000')"
check "to pgm files" "$(ls out | tr '\n' ' ')" "bw.pgm colour.pgm gray.pgm noextension.pgm two.dots.pgm "

# Without --to each file keeps its format and its variant; --text chooses
# the variant of all of them, and a trailing slash changes nothing.
rm out/*
run convert in/colour.ppm in/gray.pgm in/bw.pbm --out-dir out/
check "own formats" "$out" "out/colour.ppm: PPM P6 2 x 1
out/gray.pgm: PGM P2 2 x 1
out/bw.pbm: PBM P1 2 x 1"
run convert in/colour.ppm in/bw.pbm --out-dir out --text
check "text" "$(head -c 2 out/colour.ppm) $(head -c 2 out/bw.pbm)" "P3 P1"
check_absent "text stores nothing" "$K32PNM_INI"

# A file that fails is named, the others are written, and the exit is 1.
make_file in/broken.pgm 'P5 3 x\n'
rm out/*
run convert in/colour.ppm in/broken.pgm in/missing.ppm in/gray.pgm --out-dir out --to ppm
check "failure status" "$status" 1
check "failure lines" "$out" "out/colour.ppm: PPM P6 2 x 1
out/gray.ppm: PPM P6 2 x 1"
check_has "failure broken" "$err" "pnmhost: in/broken.pgm: the height is \"x\", not a number"
check_has "failure missing" "$err" "pnmhost: in/missing.ppm: cannot open the file: file not found (ENOENT)"
check "failure files" "$(ls out | tr '\n' ' ')" "colour.ppm gray.ppm "

# Two inputs of one name: the second output would replace the first, so it
# is refused.
mkdir other
make_file other/colour.ppm 'P6\n1 1\n255\n\001\002\003'
run convert in/colour.ppm other/colour.ppm --out-dir out
check "same name status" "$status" 1
check "same name message" "$err" "pnmhost: other/colour.ppm: out/colour.ppm holds in/colour.ppm already; it is not replaced"
check "same name first kept" "$(hex out/colour.ppm)" "$(hex in/colour.ppm)"

run convert in/colour.ppm --out-dir nowhere
check "no folder status" "$status" 1
check "no folder message" "$err" "pnmhost: convert: --out-dir nowhere is not a folder"
run convert - --out-dir out <in/colour.ppm
check "stdin status" "$status" 1
check "stdin message" "$err" "pnmhost: convert: standard input gives no name to write into out"

# view: NAME.png for each.
run view in/colour.ppm in/gray.pgm in/bw.pbm --out-dir views
check "view status" "$status" 0
check "view lines" "$out" "views/colour.png: 2 x 1 RGB PNG of in/colour.ppm
views/gray.png: 2 x 1 gray PNG of in/gray.pgm
views/bw.png: 2 x 1 1-bit gray PNG of in/bw.pbm"
check "view pixels" "$(pngtopnm views/colour.png | hex /dev/stdin)" "$(hex in/colour.ppm)"
run view in/broken.pgm in/gray.pgm --out-dir views
check "view failure status" "$status" 1
check "view failure line" "$out" "views/gray.png: 2 x 1 gray PNG of in/gray.pgm"

# A name that begins with its only dot keeps it all: .a gives .a.pgm.
mkdir dots
cp in/gray.pgm .a
cp in/gray.pgm .b
run convert .a .b --out-dir dots
check "dot files status" "$status" 0
check "dot files" "$(ls -A dots | tr '\n' ' ')" ".a.pgm .b.pgm "

# A read-only output in the folder is kept without --force, and replaced,
# still read-only, with it.
cp views/gray.png views/kept.png
make_file in/kept.pgm 'P2\n1 1\n255\n9\n'
chmod 444 views/kept.png
run view in/kept.pgm --out-dir views
check "read-only view status" "$status" 1
check_has "read-only view message" "$err" "pnmhost: views/kept.png: the file is read-only; give --force to replace it"
check "read-only view kept" "$(hex views/kept.png)" "$(hex views/gray.png)"
run view in/kept.pgm --out-dir views --force
check "read-only view --force" "$out" "views/kept.png: 1 x 1 gray PNG of in/kept.pgm"
check "read-only view --force mode" "$(stat -c %a views/kept.png)" 444

# Fifty files in one process: the names and bytes of a loop of single commands.
i=0
while [ "$i" -lt 50 ]; do
    cp in/colour.ppm "in/many-$i.ppm"
    i=$((i + 1))
done
mkdir many
run convert in/many-*.ppm --out-dir many --to pgm
check "fifty status" "$status" 0
check "fifty lines" "$(printf '%s\n' "$out" | wc -l)" 50
"$host" convert in/colour.ppm single.pgm --to pgm >/dev/null
check "fifty files" "$(ls many | wc -l)" 50
for file in many/*.pgm; do
    cmp -s "$file" single.pgm || fail "$file: not the bytes of a single conversion"
done

finish
