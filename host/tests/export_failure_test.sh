#!/bin/sh
# A failed export leaves no file behind and keeps a file it was to replace:
# the host writes a temporary file beside the target and puts it in place only
# when the export succeeded. A file-size limit stands in for a full disk; its
# signal ends a write, not the process.
. "$(dirname "$0")/lib.sh"

# Runs pnmhost with writes to files limited to BLOCKS blocks; leaves the exit
# status and standard error in $status and $err. Standard error goes through
# a pipe, which the limit does not cover. The limit's signal (SIGXFSZ) is left
# as it is, which would end the process; the host makes it a failed write.
run_limited() {
    blocks=$1
    shift
    err=$(sh -c 'ulimit -f "$1"; shift; "$@" >/dev/null; echo "status $?" >&2' \
        sh "$blocks" "$host" "$@" 2>&1)
    status=${err##*status }
    err=${err%status*}
}

# The prefix's wineserver must not start under the limit, or it could not
# save the registry; the wrapper's server stays for minutes after its last client.
run formats

{ printf 'P5\n200 200\n255\n'; head -c 40000 /dev/zero; } >big.pgm

# failure_case NAME BLOCKS OPTIONS WANT-REPORT
failure_case() {
    # shellcheck disable=SC2086
    run_limited "$2" convert big.pgm "$1" $3
    check "$1 status" "$status" 1
    check_has "$1 message" "$err" "pnmhost: $1: the file could not be written to its end (is the disk full?)"
    check_has "$1 detail" "$err" "export failed (result 0); $1 is left as it was"
    check_has "$1 report" "$err" "pnmhost: $1: $4"
    check_absent "$1 output" "$1"
    check "$1 temporary" "$(ls | grep -c '\.tmp$')" 0
}

failure_case raster-binary.pgm 8 "--binary" "ERR_WRITE (4021) in UNIT_WRITE (796), group 4, line"
failure_case raster-text.pgm 8 "--text" "ERR_WRITE (4021) in UNIT_WRITE (796), group 4, line"
failure_case foreign.ppm 8 "--to ppm" "ERR_WRITE (4021) in UNIT_WRITE (796), group 4, line"
failure_case header.pgm 0 "" "ERR_WRITE (4021) in UNIT_WRITE (796), group 2, line"

# A failed overwrite keeps the old file, and leaves no temporary file.
printf 'P2\n1 1\n255\n7\n' >keep.pgm
run_limited 8 convert big.pgm keep.pgm --text
check "overwrite status" "$status" 1
check "overwrite keeps the old file" "$(hex keep.pgm)" "$(hex_of 'P2\n1 1\n255\n7\n')"
check "overwrite leaves no temporary file" "$(ls | grep -c '\.tmp$')" 0

# A new file that cannot be put in place (the old one is immutable, which
# the host takes for read-only unless --force) is removed, and the old file
# stays. Making a file immutable takes root on a file system that has the
# flag.
printf 'P2\n1 1\n255\n7\n' >fixed.pgm
if chattr +i fixed.pgm 2>/dev/null; then
    trap 'chattr -i "$work/fixed.pgm" 2>/dev/null; rm -rf "$work"' EXIT
    run convert big.pgm fixed.pgm --binary --force
    chattr -i fixed.pgm
    check "commit status" "$status" 1
    check_has "commit message" "$err" "pnmhost: fixed.pgm: cannot put the new file in place: not permitted (EPERM)"
    check_has "commit keeps" "$err" "the old file is kept"
    check "commit keeps the old file" "$(hex fixed.pgm)" "$(hex_of 'P2\n1 1\n255\n7\n')"
    check "commit leaves no temporary file" "$(ls | grep -c '\.tmp$')" 0
else
    echo "note: no immutable file here (chattr +i needs root and a file system with the flag); the failed commit is not checked"
fi

# A PNG view under the limit.
{ printf 'P5\n200 200\n255\n'; head -c 40000 /dev/urandom; } >noise.pgm
printf 'P2\n1 1\n255\n7\n' >keep.png
run_limited 8 view noise.pgm keep.png
check "view status" "$status" 1
check "view keeps the old file" "$(hex keep.png)" "$(hex_of 'P2\n1 1\n255\n7\n')"
check "view leaves no temporary file" "$(ls | grep -c '\.tmp$')" 0

# The same export with room to spare.
run_limited 200 convert big.pgm room.pgm --binary
check "room status" "$status" 0
check "room size" "$(wc -c <room.pgm)" 40015

# A file that cannot be created: nothing is written, nothing is left.
run convert big.pgm missing/out.pgm
check "no directory status" "$status" 1
check "no directory message" "$err" "pnmhost: missing/out.pgm: cannot create the file: folder not found"
check_absent "no directory output" missing

finish
