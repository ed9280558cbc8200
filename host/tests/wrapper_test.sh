#!/bin/sh
# The wrapper and the smaller points of everyday use: a link to ./pnmhost
# works, the first run in a new prefix says that it prepares Wine and how
# long that took, Wine's server stays up between commands (one per prefix,
# whatever TMPDIR is, and one process that keeps it up), a folder has one
# wording as input and output, and a name that is no UTF-8 prints as it is.
. "$(dirname "$0")/lib.sh"

make_file gray.pgm 'P2\n2 1\n255\n0 255\n'
info_tail="PGM P2 2 x 1, maxValue 255, bitsPerPixel 8, imageType 32 (IMG_GRAY), paletteEntries 0, dataOffset 11"

# A link to the wrapper, from another folder, and a link to that link.
mkdir bin
ln -s "$host" bin/pnmhost
ln -s "$work/bin/pnmhost" bin/again
for link in bin/pnmhost bin/again; do
    "$link" info gray.pgm >"$work/.out" 2>"$work/.err"
    check "$link status" "$?" 0
    check "$link" "$(cat "$work/.out")" "gray.pgm: $info_tail"
done

# A folder, as input and as output.
mkdir folder
run info folder
check "folder in status" "$status" 1
check "folder in" "$out" "folder: error: this is a folder, not a file"
run convert gray.pgm folder
check "folder out" "$err" "pnmhost: folder: this is a folder, not a file"

# A name that is no UTF-8: printed byte for byte, in JSON as the lone
# surrogate that stands for the byte in Python's file names.
name=$(printf 'caf\351.pgm')
cp gray.pgm "$name"
run info "$name"
check "no UTF-8 line" "$out" "$name: $info_tail"
run convert "$name" "$name.ppm"
check "no UTF-8 convert" "$out" "$name.ppm: PPM P6 2 x 1"
[ -f "$name.ppm" ] || fail "no UTF-8: no file of the name made"
run info --json "$name"
check_has "no UTF-8 json" "$out" '"file": "caf\udce9.pgm"'
check "no UTF-8 found again" "$(printf '%s\n' "$out" | python3 -c 'import json, os, sys
print(os.path.exists(os.fsencode(json.load(sys.stdin)[0]["file"])))')" True

# A new prefix: the first command says that it prepares Wine, and how long
# that took; the next says nothing of it. Wine's server and its desktop
# process then stay up.
K32PNM_WINEPREFIX="$work/prefix"
export K32PNM_WINEPREFIX
run info gray.pgm
check "first run status" "$status" 0
check "first run output" "$out" "gray.pgm: $info_tail"
check_has "first run says so" "$err" "pnmhost: preparing Wine in $work/prefix, once for this build tree"
check_has "first run took" "$err" "pnmhost: Wine is ready after "
run info gray.pgm
check "second run quiet" "$err" ""
sleep 3
# up PROGRAM: "up" when a process of that name runs in the new prefix.
up() {
    for pid in $(pgrep "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$work/prefix" &&
            echo up
    done
}
check "server stays up" "$(up wineserver)" up
check "desktop stays up" "$(up explorer.exe)" up

# Another TMPDIR starts no second server on the prefix, and keeps none of
# Wine's files; the host's own temporary files still go there.
mkdir other-tmp
printf 'P2 1 1 255 7\n' | TMPDIR="$work/other-tmp" "$host" info - >"$work/.out" 2>"$work/.err"
check "other TMPDIR status" "$?" 0
check "other TMPDIR servers" "$(up wineserver)" up
check "other TMPDIR left" "$(ls -A other-tmp)" ""
check "other TMPDIR free" "$(find /proc/[0-9]*/cwd /proc/[0-9]*/fd -lname "$work/other-tmp*" 2>/dev/null)" ""

# holding: what keeps the prefix's desktop up, the waiting shell and its
# timer (which holds the named pipe).
holding() {
    { pgrep -f "wine-hold\.sh $work/prefix/"
      find /proc/[0-9]*/fd -lname "$work/prefix/*.fifo" 2>/dev/null; } | wc -l
}
# Eight commands started at once on a cold server leave one holder, and
# `wineserver -k` ends it with everything it started.
WINEPREFIX="$work/prefix" wineserver -k
WINEPREFIX="$work/prefix" wineserver -w
for i in 1 2 3 4 5 6 7 8; do
    "$host" info gray.pgm >/dev/null 2>&1 &
done
wait
check "one holder" "$(pgrep -f "wine-hold\.sh $work/prefix/" | wc -l)" 1
WINEPREFIX="$work/prefix" wineserver -k
WINEPREFIX="$work/prefix" wineserver -w
for i in 1 2 3 4 5 6 7 8 9 10; do
    [ "$(holding)" -eq 0 ] && break
    sleep 1
done
check "holders after wineserver -k" "$(holding)" 0

finish
