#!/bin/sh
# An interrupted command never succeeds and leaves nothing behind: SIGINT,
# SIGTERM and SIGHUP, sent to its process group as a terminal sends them, end
# it with 130, 143 and 129 and a line that says what is left as it was and
# what was done; the target stays as it was and no temporary file is left,
# in one conversion, into a stream, on a terminal and in a batch. The output
# is built without a name, so even SIGKILL leaves none; where it cannot be,
# the named temporary file goes. Each command is stopped once its output has
# bytes, signalled, and let go on.
. "$(dirname "$0")/lib.sh"

# A sparse P5 of zeros, whose text export takes a while.
printf 'P5\n8000 8000\n255\n' >big.pgm
truncate -s $((64000000 + 17)) big.pgm
printf 'P2\n1 1\n255\n7\n' >small.pgm
old=$(hex small.pgm)
mkdir out tmp
run formats

# interrupt SIGNAL COMMAND...: runs the command in a session of its own (as
# on a file system without unnamed files when $way is "named"), sends SIGNAL
# to its process group once its output has bytes; leaves the exit status,
# standard output and error in $status, $out and $err.
way=unnamed
interrupt() {
    signal=$1
    shift
    if [ "$way" = named ]; then
        TMPDIR="$work/tmp" setsid "$named_files" "$host" "$@" >"$work/.out" 2>"$work/.err" &
    else
        TMPDIR="$work/tmp" setsid "$host" "$@" >"$work/.out" 2>"$work/.err" &
    fi
    pid=$!
    if stop_building "$pid"; then
        kill "-$signal" "-$pid"
        kill -CONT "$pid"
    else
        fail "$signal $*: the command ended before it could be interrupted"
    fi
    wait "$pid"
    status=$?
    read_streams
}

# Nothing but the inputs, the outputs done and the test's own files is left.
check_nothing_left() {
    check "$1 files left" "$(ls -A | tr '\n' ' ')" ".err .out big.pgm out small.pgm tmp "
    check "$1 temporary files left" "$(ls -A tmp)" ""
}

# Where files without a name cannot be had, the host's pnm*.tmp files go on
# the signals that it can take; SIGKILL would leave one.
for case in "unnamed INT 130 SIGINT" "unnamed TERM 143 SIGTERM" "unnamed HUP 129 SIGHUP" \
    "unnamed KILL 137" "named INT 130 SIGINT" "named TERM 143 SIGTERM" "named HUP 129 SIGHUP"; do
    set -- $case
    way=$1 signal=$2 want=$3 name=${4:-}
    signal_name="$signal $way"

    # A file replaced: it stays as it was.
    cp small.pgm target.pgm
    interrupt "$signal" convert big.pgm target.pgm --text
    check "$signal_name replace status" "$status" "$want"
    check "$signal_name replace target" "$(hex target.pgm)" "$old"
    [ -n "$name" ] && check "$signal_name replace message" "$err" \
        "pnmhost: interrupted by $name; target.pgm is left as it was"
    rm target.pgm
    check_nothing_left "$signal_name replace"

    # A new file: none is made.
    interrupt "$signal" convert big.pgm new.pgm --text
    check "$signal_name new status" "$status" "$want"
    check_absent "$signal_name new output" new.pgm
    check_nothing_left "$signal_name new"
done
way=unnamed

# Standard output gets nothing; the image's temporary file in TMPDIR goes.
interrupt INT convert big.pgm - --text
check "stream status" "$status" 130
check "stream output" "$out" ""
check "stream message" "$err" "pnmhost: interrupted by SIGINT; nothing went to -"
check_nothing_left "stream"

# Ctrl-C typed on a terminal: the shell that ran the command stops there, as
# it does for any program that Ctrl-C ends, so what follows `&&` never runs.
cp small.pgm typed.pgm
printf '%s\n' "\"\$1\" convert big.pgm typed.pgm --text && touch ran" >typed.sh
mkfifo keys
script -qec "exec bash typed.sh '$host'" /dev/null <keys >terminal.txt &
runner=$!
exec 9>keys
pid=""
while [ -z "$pid" ] && alive "$runner"; do
    pid=$(pgrep -f "^[^ ]*pnmhost\.exe convert big\.pgm typed\.pgm")
done
if [ -n "$pid" ] && stop_building "$pid"; then
    printf '\003' >&9
    kill -CONT "$pid"
else
    fail "terminal: the command ended before it could be interrupted"
fi
wait "$runner"
check "terminal status" "$?" 130
exec 9>&-
check_has "terminal message" "$(cat terminal.txt)" \
    "pnmhost: interrupted by SIGINT; typed.pgm is left as it was"
check "terminal target" "$(hex typed.pgm)" "$old"
check_absent "terminal: what follows &&" ran
rm typed.pgm typed.sh keys terminal.txt
check_nothing_left "terminal"

# A batch: the outputs done stay, and the line names them; the one being
# written and those after it are not made.
cp small.pgm first.pgm
cp small.pgm last.pgm
interrupt TERM convert first.pgm big.pgm last.pgm --out-dir out --text
check "batch status" "$status" 143
check "batch done" "$(hex out/first.pgm)" "$(hex_of 'P2\n1 1\n255\n7 \n')"
check "batch status line" "$out" "out/first.pgm: PGM P2 1 x 1"
check_absent "batch interrupted output" out/big.pgm
check_absent "batch later output" out/last.pgm
check "batch message" "$err" \
    "pnmhost: interrupted by SIGTERM; out/big.pgm is left as it was; done: out/first.pgm"
rm first.pgm last.pgm out/first.pgm
check_nothing_left "batch"

# A signal that comes while the output is put in place waits until it is:
# the rename that replaces the target is held back two seconds (strace's
# delay) and the signal sent meanwhile.
if command -v strace >/dev/null; then
    cp small.pgm placed.pgm
    strace -f -qq -o /dev/null -e trace=rename -e inject=rename:delay_enter=2000000 \
        "$host" convert big.pgm placed.pgm --binary >"$work/.out" 2>"$work/.err" &
    runner=$!
    pid=""
    while [ -z "$pid" ] && alive "$runner"; do
        pid=$(pgrep -f "^[^ ]*pnmhost\.exe convert big\.pgm placed\.pgm")
    done
    # The i386 call rename is number 38.
    while [ -n "$pid" ] && alive "$pid" && ! grep -q '^38 ' "/proc/$pid/syscall" 2>/dev/null; do :; done
    if [ -n "$pid" ] && alive "$pid"; then
        kill -TERM "$pid"
    else
        fail "commit: the command ended before it could be interrupted"
    fi
    wait "$runner"
    check "commit status" "$?" 143
    check "commit message" "$(cat "$work/.err")" "pnmhost: interrupted by SIGTERM; done: placed.pgm"
    check "commit output" "$(stat -c %s placed.pgm)" 64000017
    rm placed.pgm
    check_nothing_left "commit"
else
    echo "note: no strace here (scripts/setup.sh installs it); a signal during the commit is not checked"
fi

finish
