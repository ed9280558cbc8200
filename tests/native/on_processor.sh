#!/bin/sh
# Runs a test program as one processor, its output kept in LOG, and prints
# which text scanner it got and the test count, also as LOG's last line; on
# a failure, the failed tests.
#
#   on_processor.sh QEMU PROCESSOR LOG PROGRAM [ARGUMENT...]
#
# PROCESSOR is a name of QEMU's -cpu, or host for this machine's own, which
# runs the program as it is.
set -u
qemu=$1 processor=$2 log=$3
shift 3
if [ "$processor" = host ]; then
    "$@" >"$log" 2>&1
else
    "$qemu" -cpu "$processor" "$@" >"$log" 2>&1
fi
status=$?
scanner=$(sed -n 's/^text scanner here //p' "$log")
summary=$(grep -E '^\[  (PASSED|FAILED)  \]' "$log" | head -n 1)
echo "$processor: ${scanner:-no scanner line}; ${summary:-no summary}" | tee -a "$log"
if [ "$status" -ne 0 ]; then
    echo "exit status $status; the end of $log:"
    grep -E '^\[  FAILED  \]' "$log"
    tail -n 20 "$log"
fi
exit "$status"
