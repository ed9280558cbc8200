# Shared by the end-to-end tests of pnmhost. Each test script sources this
# file, runs the wrapper ./pnmhost (on the build named by PNMHOST_EXE) inside
# a fresh directory with its own ini file, and ends with `finish`.
set -u

root=$(cd "$(dirname "$0")/../.." && pwd)
host="$root/pnmhost"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export K32PNM_INI="$work/pnmhost.ini"
failed=0

# Runs pnmhost; leaves its exit status, standard output and error in
# $status, $out and $err.
run() {
    "$host" "$@" >"$work/.out" 2>"$work/.err"
    status=$?
    read_streams
}

# $out and $err from a command run with its streams in $work/.out and .err.
read_streams() {
    out=$(cat "$work/.out")
    err=$(cat "$work/.err")
}

fail() {
    printf 'FAIL %s\n' "$*"
    failed=$((failed + 1))
}

# check NAME HAVE WANT
check() {
    [ "$2" = "$3" ] || fail "$1: have '$2', want '$3'"
}

# check_has NAME TEXT PART: TEXT holds PART.
check_has() {
    case $2 in
        *"$3"*) ;;
        *) fail "$1: have '$2', want it to hold '$3'" ;;
    esac
}

# check_absent NAME FILE
check_absent() {
    [ ! -e "$2" ] || fail "$1: have the file $2, want none"
}

# A file of the bytes that printf makes of FORMAT.
make_file() {
    printf "$2" >"$1"
}

# The bytes of a file in hexadecimal, one blank between them.
hex() {
    od -An -v -tx1 "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# The same for the bytes that printf makes of FORMAT.
hex_of() {
    printf "$1" | od -An -v -tx1 | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# alive PID: the process runs (a zombie does not).
alive() {
    case $(sed -n 's/^State:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) in
        "" | Z*) return 1 ;;
    esac
}

# building PID: /proc/PID/fd/N of the file that the process builds in the
# test's folder or one below it: one without a name (O_TMPFILE, or one removed
# while open) or a pnm*.tmp; fails while it has none open.
building() {
    fd=$(ls -l "/proc/$1/fd" 2>/dev/null |
        sed -n "s%.* \([0-9]*\) -> $work/\(.* (deleted)\|\(.*/\)\{0,1\}pnm[0-9a-f-]*\.tmp\)\$%\1%p" |
        head -n 1)
    [ -n "$fd" ] && echo "/proc/$1/fd/$fd"
}

# stop_building PID: waits until the process has written into the file it
# builds, then stops it (SIGSTOP, to go on with SIGCONT) and leaves that file
# in $built; fails when the process ended first.
stop_building() {
    built=""
    while alive "$1"; do
        if built=$(building "$1") && [ -s "$built" ]; then
            kill -STOP "$1"
            return 0
        fi
    done
    return 1
}

# Runs the rest of the command line as on a file system without files that
# have no name (O_TMPFILE), so that the host builds its outputs as pnm*.tmp.
named_files="$root/host/tests/without_unnamed_files.py"

finish() {
    if [ "$failed" -ne 0 ]; then
        echo "$failed failed"
        exit 1
    fi
    echo "all checks passed"
}
