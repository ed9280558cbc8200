#!/bin/sh
# Any current folder the kernel allows: Wine cannot start in a folder whose
# path passes a few hundred bytes, so the wrapper starts it in / and the host
# takes names from the caller's folder. Relative paths of the environment
# (the ini file, the Wine prefix) are the caller's too.
. "$(dirname "$0")/lib.sh"

make_file gray.pgm 'P2\n2 1\n255\n0 255\n'
info_tail="PGM P2 2 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"
part=$(printf '%0200d' 0)

# deep_case NAME: every command, by relative names, in the current folder.
deep_case() {
    cp "$work/gray.pgm" . && cp "$work/gray.pgm" ..
    run --version
    check "$1 version" "$status" 0
    run info gray.pgm ../gray.pgm
    check "$1 info" "$out" "gray.pgm: $info_tail
../gray.pgm: $info_tail"
    run convert gray.pgm new.ppm
    check "$1 new" "$out" "new.ppm: PPM P6 2 x 1"
    run convert gray.pgm new.ppm --to ppm --text
    check "$1 replaced" "$(head -c 2 new.ppm)" "P3"
    mkdir -p out
    run convert gray.pgm new.ppm --out-dir out --to pbm
    check "$1 folder" "$out" "out/gray.pbm: PBM P4 2 x 1
out/new.pbm: PBM P4 2 x 1"
    run read gray.pgm --rows gray.rows
    check "$1 rows" "$(hex gray.rows)" "00 ff"
    run view gray.pgm gray.png
    check "$1 view" "$out" "gray.png: 2 x 1 gray PNG of gray.pgm"
    run info - <gray.pgm
    check "$1 standard input" "$out" "-: $info_tail"
    check "$1 leaves no temporary file" "$(find . -name '*.tmp' | wc -l)" 0
    rm -rf ./*
}

# Past the 400 bytes where Wine gave up (600), then up to 4080, the longest a
# folder can be and still hold these names within the kernel's 4096.
mkdir -p "$part/$part/$part"
cd "$part/$part/$part" || exit 1
deep_case "$(pwd | wc -c) bytes"
while [ $(($(pwd | wc -c) + 201)) -le 4000 ]; do
    mkdir "$part"
    cd "$part" || exit 1
done
last=$(printf '%0*d' $((4080 - $(pwd | wc -c))) 0)
mkdir "$last"
cd "$last" || exit 1
check "the deepest folder" "$(pwd | wc -c)" 4081
deep_case "4080 bytes"

# A relative ini file and program are the caller's.
cd "$work" || exit 1
mkdir settings
K32PNM_INI=settings/pnmhost.ini run set pgm text
check "relative ini" "$out" "stored setting: [K32_PGM] AsciiType=1 in $work/settings/pnmhost.ini (text, P2)"
check "relative ini made" "$(cat settings/pnmhost.ini | tr -d '\r' | grep -c AsciiType=1)" 1
cp -r "$(dirname "${PNMHOST_EXE:-$root/build/win32/pnmhost/pnmhost.exe}")" build
PNMHOST_EXE=build/pnmhost.exe run --version
check "relative program" "$status" 0
check_has "relative program's module" "$out" "($work/build/K32PNM.fio)"

finish
