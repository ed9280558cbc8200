#!/bin/sh
# A failed export leaves no file behind: the module never deletes files, so
# the host removes the partial output. A file-size limit stands in for a full
# disk.
. "$(dirname "$0")/lib.sh"

# Runs pnmhost with writes to files limited to BLOCKS blocks; leaves the exit
# status and standard error in $status and $err. Standard error goes through
# a pipe, which the limit does not cover.
run_limited() {
    blocks=$1
    shift
    err=$(sh -c 'ulimit -f "$1"; shift; trap "" XFSZ; "$@" >/dev/null; echo "status $?" >&2' \
        sh "$blocks" "$host" "$@" 2>&1)
    status=${err##*status }
    err=${err%status*}
}

# The prefix's wineserver must not start under the limit, or it could not
# save the registry; this one stays for a while after its last client.
run formats
WINEPREFIX=${K32PNM_WINEPREFIX:-$root/build/wineprefix} wineserver -p10

{ printf 'P5\n200 200\n255\n'; head -c 40000 /dev/zero; } >big.pgm

# failure_case NAME BLOCKS OPTIONS WANT-REPORT
failure_case() {
    # shellcheck disable=SC2086
    run_limited "$2" convert big.pgm "$1" $3
    check "$1 status" "$status" 1
    check_has "$1 message" "$err" "export failed (result 0); the partial file was removed"
    check_has "$1 report" "$err" "pnmhost: $1: $4"
    check_absent "$1 output" "$1"
}

failure_case raster-binary.pgm 8 "--binary" "ERR_WRITE (4021) in UNIT_WRITE (796), group 4, line"
failure_case raster-text.pgm 8 "--text" "ERR_WRITE (4021) in UNIT_WRITE (796), group 4, line"
failure_case foreign.ppm 8 "--to ppm" "ERR_WRITE (4021) in UNIT_WRITE (796), group 4, line"
failure_case header.pgm 0 "" "ERR_WRITE (4021) in UNIT_WRITE (796), group 2, line"

# The same export with room to spare.
run_limited 200 convert big.pgm room.pgm --binary
check "room status" "$status" 0
check "room size" "$(wc -c <room.pgm)" 40015

# A file that cannot be created: nothing is written, nothing is left.
run convert big.pgm missing/out.pgm
check "no directory status" "$status" 1
check_has "no directory message" "$err" "pnmhost: missing/out.pgm: cannot create the file"
check_absent "no directory output" missing

finish
