#!/bin/sh
# Names in any locale: the host takes its arguments and the caller's folder
# as the kernel passed them, byte for byte, so that a minimal environment
# (cron, a container: no LANG at all, or C, POSIX, Latin-1) opens, names and
# writes the same files as a UTF-8 one, and prints and writes JSON as ever.
. "$(dirname "$0")/lib.sh"

info_tail="PGM P2 2 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"
latin=$(printf 'caf\351.pgm')
mkdir 'Ordner ü'

# in_locale SETTING...: run with only PATH, HOME and the test's own variables.
in_locale() {
    env -i PATH="$PATH" HOME="$HOME" PNMHOST_EXE="${PNMHOST_EXE:-}" K32PNM_INI="$K32PNM_INI" \
        "$@" >"$work/.out" 2>"$work/.err"
    status=$?
    read_streams
}

for setting in "" LC_ALL=C LC_ALL=POSIX LANG=en_US.ISO-8859-1 LC_ALL=C.UTF-8; do
    rm -rf "Ordner ü"/*
    # In the C locale Wine takes the bytes of à and â for a blank and a quote.
    for name in grün.pgm 日本.pgm 'à b.pgm' 'â"q.pgm' "$latin"; do
        make_file "$name" 'P2\n2 1\n255\n0 255\n'
        # shellcheck disable=SC2086
        in_locale $setting "$host" info "$name"
        check "'$setting' $name info" "$out" "$name: $info_tail"
        # shellcheck disable=SC2086
        in_locale $setting "$host" convert "$name" "Ordner ü/$name.ppm"
        check "'$setting' $name convert" "$out" "Ordner ü/$name.ppm: PPM P6 2 x 1"
        [ -f "Ordner ü/$name.ppm" ] || fail "'$setting' $name: no file of the name made"
    done
    # shellcheck disable=SC2086
    in_locale $setting "$host" convert grün.pgm "$latin" --out-dir "Ordner ü" --to pbm
    check "'$setting' folder" "$out" "Ordner ü/grün.pbm: PBM P4 2 x 1
Ordner ü/$(printf 'caf\351').pbm: PBM P4 2 x 1"
    # shellcheck disable=SC2086
    in_locale $setting "$host" info --json-lines grün.pgm "$latin" 'fehlt ß.pgm'
    check "'$setting' json" "$out" "{\"file\": \"grün.pgm\", \"format\": \"PGM\", \"magic\": \"P2\", \"width\": 2, \"height\": 1, \"maxValue\": 255, \"bitsPerPixel\": 8, \"imageType\": 32, \"paletteEntries\": 0, \"dataOffset\": 11, \"error\": null}
{\"file\": \"caf\\udce9.pgm\", \"format\": \"PGM\", \"magic\": \"P2\", \"width\": 2, \"height\": 1, \"maxValue\": 255, \"bitsPerPixel\": 8, \"imageType\": 32, \"paletteEntries\": 0, \"dataOffset\": 11, \"error\": null}
{\"file\": \"fehlt ß.pgm\", \"format\": null, \"magic\": null, \"width\": null, \"height\": null, \"maxValue\": null, \"bitsPerPixel\": null, \"imageType\": null, \"paletteEntries\": null, \"dataOffset\": null, \"error\": {\"message\": \"cannot open the file: file not found (ENOENT)\", \"code\": null, \"unit\": null, \"result\": null}}"
    check_has "'$setting' error names" "$err" "pnmhost: fehlt ß.pgm: cannot open the file"
    # Standard input is kept in a temporary file in the caller's TMPDIR.
    mkdir -p "$work/Temp ü"
    # shellcheck disable=SC2086
    in_locale $setting TMPDIR="$work/Temp ü" "$host" info - <grün.pgm
    check "'$setting' TMPDIR" "$out" "-: $info_tail"
    # The current folder's name, too.
    # shellcheck disable=SC2086
    (cd "Ordner ü" && in_locale $setting "$host" info grün.pbm)
    check "'$setting' in a folder" "$(cat "$work/.out")" "grün.pbm: PBM P4 2 x 1, bitsPerPixel 1, imageType 64 (IMG_BW), paletteEntries 2, dataOffset 7"
done

finish
