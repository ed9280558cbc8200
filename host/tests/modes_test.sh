#!/bin/sh
# A replaced file keeps its permission bits, its owner and group; a read-only
# one is refused unless --force. A new file gets the mode that the umask
# leaves, as with `>`. The temporary file is never readable by more people
# than the file it replaces, whatever the umask. Another hard link keeps the
# old file.
. "$(dirname "$0")/lib.sh"

make_file colour.ppm 'P6\n2 1\n255\n\377\000\012\001\002\003'
old='P3\n1 1\n255\n1 2 3\n'
new=$(hex_of 'P3\n2 1\n255\n255 0 10 1 2 3 \n')

# mode_case MODE: a target of MODE, replaced under umask 000.
mode_case() {
    make_file "target-$1.ppm" "$old"
    chmod "$1" "target-$1.ppm"
    (umask 000; "$host" convert colour.ppm "target-$1.ppm" --text >"$work/.out" 2>"$work/.err")
    check "$1 status" "$?" 0
    check "$1 mode" "$(stat -c %a "target-$1.ppm")" "$1"
    check "$1 replaced" "$(hex "target-$1.ppm")" "$new"
}
# setuid, setgid and sticky stay too.
for mode in 600 640 755 604 4755 2755 1755; do
    mode_case "$mode"
done

# A read-only file is refused, as cp refuses it, and kept; --force replaces it
# and keeps it read-only.
for command in "convert colour.ppm ppm" "view colour.ppm png" "read colour.ppm --rows rows"; do
    name=${command%% *}
    target="read-only.${command##* }"
    command=${command% *}
    make_file "$target" "$old"
    chmod 444 "$target"
    # shellcheck disable=SC2086
    run $command "$target"
    check "$name read-only status" "$status" 1
    check "$name read-only message" "$err" "pnmhost: $target: the file is read-only; give --force to replace it"
    check "$name read-only kept" "$(hex "$target")" "$(hex_of "$old")"
    # shellcheck disable=SC2086
    run $command "$target" --force
    check "$name --force status" "$status" 0
    check "$name --force mode" "$(stat -c %a "$target")" 444
done
check "read-only leaves no temporary file" "$(ls | grep -c '\.tmp$')" 0

# A new file: what the umask leaves of 666.
for mask in 077 022 027; do
    (umask "$mask"; "$host" convert colour.ppm "new-$mask.ppm" >/dev/null)
    check "umask $mask" "$(stat -c %a "new-$mask.ppm")" "$(printf '%o' $((0666 & ~0$mask)))"
done

# The owner and group stay where the user may keep them: all of them for
# root. A change of owner clears setuid and setgid, so the mode comes after.
if [ "$(id -u)" -eq 0 ]; then
    make_file owned.ppm "$old"
    chown 65534:65534 owned.ppm
    chmod 6755 owned.ppm
    run convert colour.ppm owned.ppm
    check "owner status" "$status" 0
    check "owner kept" "$(stat -c %u:%g owned.ppm)" "65534:65534"
    check "owner mode" "$(stat -c %a owned.ppm)" 6755
fi

# Another hard link to the replaced file keeps the old bytes; the name given
# leads to the new file.
make_file linked.ppm "$old"
ln linked.ppm other-link.ppm
run convert colour.ppm linked.ppm --text
check "hard link status" "$status" 0
check "hard link new" "$(hex linked.ppm)" "$new"
check "hard link old" "$(hex other-link.ppm)" "$(hex_of "$old")"
check "hard link split" "$(stat -c %h linked.ppm)" 1

# While a long export runs, the file it builds beside a private target is
# private too, even under umask 000: the target's owner bits at most, and
# nothing of its other bits. The export is stopped once it has bytes.
printf 'P5\n8000 8000\n255\n' >large.pgm
truncate -s $((64000000 + 17)) large.pgm
# watch_temporary TARGET-MODE WANT-MODE [named]: converts large.pgm onto a
# target of TARGET-MODE (with "named", as on a file system without files that
# have no name); the file being written must have WANT-MODE.
watch_temporary() {
    make_file private.pgm "$old"
    chmod "$1" private.pgm
    if [ "${3:-}" = named ]; then
        (umask 000; exec "$named_files" "$host" convert large.pgm private.pgm --text --force >/dev/null) &
    else
        (umask 000; exec "$host" convert large.pgm private.pgm --text --force >/dev/null) &
    fi
    writer=$!
    if stop_building "$writer"; then
        check "watched $1 ${3:-} temporary mode" "$(stat -L -c %a "$built")" "$2"
        kill -CONT "$writer"
    else
        fail "watched $1: the export ended before it could be stopped"
    fi
    wait "$writer"
    check "watched $1 status" "$?" 0
    check "watched $1 mode" "$(stat -c %a private.pgm)" "$1"
    rm -f private.pgm
}
watch_temporary 600 600
watch_temporary 640 600
watch_temporary 400 400
watch_temporary 4755 600
watch_temporary 640 600 named
watch_temporary 4755 600 named

finish
