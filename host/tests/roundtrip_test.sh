#!/bin/sh
# convert round trips through all six variants give the rows read at the
# start, byte for byte (read --rows).
. "$(dirname "$0")/lib.sh"

rows_of() {
    run read "$1" --rows "$1.rows"
    check "read $1" "$status" 0
    hex "$1.rows"
}

# roundtrip NAME START-FILE-BYTES: text, binary, text, binary again.
roundtrip() {
    make_file "$1.0" "$2"
    want=$(rows_of "$1.0")
    previous="$1.0"
    step=1
    for variant in --binary --text --binary --text; do
        run convert "$previous" "$1.$step.pnm" "$variant"
        check "$1 step $step status" "$status" 0
        check "$1 step $step rows" "$(rows_of "$1.$step.pnm")" "$want"
        previous="$1.$step.pnm"
        step=$((step + 1))
    done
    check "$1 magics" "$(for f in "$1".0 "$1".[1-4].pnm; do head -c 2 "$f"; done)" "$3"
}

# Widths that leave padding bits, samples on every scale, line breaks in rows.
roundtrip bilevel 'P1\n# nine wide\n9 3\n010011100\n111111111 000000000\n' "P1P4P1P4P1"
roundtrip gray 'P2\n5 2\n255\n0 1 127 128 255\n254 3 99 200 7\n' "P2P5P2P5P2"
roundtrip colour 'P3\n3 2\n255\n255 0 0  0 255 0  0 0 255\n1 2 3 250 251 252 9 99 199\n' "P3P6P3P6P3"

# Across the formats: black and white survive gray and colour. Each format
# keeps its own setting: PBM has none stored and is written binary.
make_file across.pbm 'P1\n9 2\n101010100\n010101011\n'
run convert across.pbm across.pgm --to pgm
run convert across.pgm across.ppm --to ppm --text
run convert across.ppm across-back.pgm --to pgm --text
run convert across-back.pgm across-back.pbm --to pbm
check "across pgm rows" "$(rows_of across-back.pgm)" "$(rows_of across.pgm)"
check "across pbm rows" "$(rows_of across-back.pbm)" "$(rows_of across.pbm)"
check "across magics" "$(for f in across.ppm across-back.pgm across-back.pbm; do head -c 2 "$f"; done)" "P3P2P4"

finish
