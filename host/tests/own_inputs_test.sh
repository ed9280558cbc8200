#!/bin/sh
# A command never writes onto one of its own inputs: every output is compared
# with every input by device and inode before anything is written, so hard
# links, symbolic links, descriptors and other spellings of a name count. An
# existing file whose extension names another format is replaced only with
# --force.
. "$(dirname "$0")/lib.sh"

make_file colour.ppm 'P3\n1 1\n255\n1 2 3\n'
make_file gray.pgm 'P2\n1 1\n255\n7\n'
mkdir d sub
cp colour.ppm d/t.ppm
cp gray.pgm d/t.pgm
ln gray.pgm hard.pgm
ln -s gray.pgm soft.pgm
ln -s ../gray.pgm sub/up.pgm

# refused NAME WANT-MESSAGE ARGUMENT...: exit 2 with the message, nothing
# written, every file of the folder as it was.
refused() {
    name=$1
    want=$2
    shift 2
    before=$(ls -lR --time-style=+%s.%N . | cksum)
    sums=$(cat colour.ppm gray.pgm d/* | cksum)
    run "$@"
    check "$name status" "$status" 2
    check_has "$name message" "$err" "pnmhost: $want; pnmhost never writes onto its own input, and wrote nothing"
    check "$name files" "$(ls -lR --time-style=+%s.%N . | cksum)" "$before"
    check "$name bytes" "$(cat colour.ppm gray.pgm d/* | cksum)" "$sums"
}

refused "convert onto itself" "gray.pgm: this is the input" convert gray.pgm gray.pgm --binary
refused "convert onto a hard link" "hard.pgm: this is the input gray.pgm" convert gray.pgm hard.pgm
refused "convert onto a symbolic link" "soft.pgm: this is the input gray.pgm" convert gray.pgm soft.pgm
refused "convert by another path" "./sub/../gray.pgm: this is the input gray.pgm" convert gray.pgm ./sub/../gray.pgm
refused "convert through a linked folder" "sub/up.pgm: this is the input gray.pgm" convert gray.pgm sub/up.pgm
refused "read onto its input" "gray.pgm: this is the input" read gray.pgm --rows gray.pgm
refused "read onto a link" "soft.pgm: this is the input gray.pgm" read gray.pgm --rows=soft.pgm --force
refused "standard input onto its file" "gray.pgm: this is the input -" convert - gray.pgm <gray.pgm
refused "onto a descriptor's file" "/dev/fd/3: this is the input gray.pgm" convert gray.pgm /dev/fd/3 3>>gray.pgm

# In a batch the output of one input would replace a later one before it is
# read; the whole batch is refused before the first output is written.
refused "batch onto a later input" "d/t.pgm, the output of d/t.ppm, is the input" \
    convert d/t.ppm d/t.pgm --out-dir d --to pgm
refused "batch onto its own input" "d/t.pgm, the output of d/t.pgm, is the input" \
    convert colour.ppm d/t.pgm --out-dir d
# A descriptor cannot be looked at before it is read: its output may have
# the name of any format.
cp gray.pgm d/3.ppm
refused "batch onto a descriptor's file" "d/3.ppm, the output of /dev/fd/3, is the input /dev/fd/3" \
    convert /dev/fd/3 --out-dir d 3<d/3.ppm
rm d/3.ppm
cp gray.pgm d/x.png
refused "view batch onto its input" "d/x.png, the output of d/x.png, is the input" view d/x.png --out-dir d
refused "view onto its input" "d/x.png: this is the input" view d/x.png d/x.png --force
rm d/x.png

# A file whose bytes are another format's than its name says gives the output
# its bytes name; one that no format takes gives none.
cp colour.ppm d/odd.pgm
make_file d/text.ppm 'just text'
run convert d/odd.pgm d/text.ppm --out-dir d
check "odd names status" "$status" 1
check "odd names output" "$out" "d/odd.ppm: PPM P3 1 x 1"
check "odd names kept" "$(hex d/odd.pgm) $(hex d/text.ppm)" "$(hex colour.ppm) $(hex_of 'just text')"
rm d/odd.*

# Other names of other files are written as ever.
run convert gray.pgm sub/new.pgm --binary
check "a new file status" "$status" 0
run convert - - <gray.pgm
check "a pipe through" "$status" 0

# An existing file whose name says another format is kept without --force,
# whatever the letter case; --force, a new file, .pnm and no extension write.
cp colour.ppm b.ppm
cp colour.ppm B.PPM
for target in b.ppm B.PPM; do
    run convert gray.pgm "$target" --to pgm
    check "$target name status" "$status" 1
    check "$target name message" "$err" "pnmhost: $target is a PPM name; pass --force to write a PGM into it"
    check "$target name kept" "$(hex "$target")" "$(hex colour.ppm)"
done
run read gray.pgm --rows b.ppm
check "rows into a PPM name" "$err" "pnmhost: b.ppm is a PPM name; pass --force to write rows into it"
check "rows into a PPM name kept" "$(hex b.ppm)" "$(hex colour.ppm)"
run convert colour.ppm b.ppm --to pgm --force
check "--force status" "$status" 0
check "--force output" "$(head -c 2 b.ppm)" "P5"
run read gray.pgm --rows b.ppm --force
check "--force rows" "$(hex b.ppm)" "07"
cp colour.ppm plain.pnm
cp colour.ppm plain
for target in new.ppm plain.pnm plain; do
    run convert colour.ppm "$target" --to pgm
    check "$target status" "$status" 0
    check "$target format" "$(head -c 2 "$target")" "P5"
done
# A name of the format written is replaced as ever, with --to or without.
cp gray.pgm same.pgm
run convert colour.ppm same.pgm --to pgm --text
check "same format --to" "$status" 0
run convert colour.ppm same.pgm --binary
check "same format by name" "$(head -c 2 same.pgm)" "P5"

finish
