#!/bin/sh
# The benchmark of `make bench`: the native build against libnetpbm, stb_image
# and the one-read-per-row floor in one process, then whole processes (the
# module natively and the real K32PNM.fio under Wine against netpbm's
# pamsumm), then the real K32PNM.fio under Wine in one process against the
# floor. Arguments go to both runs (--quick for small images, --runs N).
# K32PNM_BENCH_NATIVE and K32PNM_BENCH_WIN32 name other build directories.
set -e
cd "$(dirname "$0")/.."
native=${K32PNM_BENCH_NATIVE:-build/native}
win32=${K32PNM_BENCH_WIN32:-build/win32}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, Linux $(uname -r)"
echo
echo "== native build ($native)"
# A Wine process that holds the module until its input ends keeps Wine's
# server up between the whole-process runs, as on a machine where the host
# runs; without it the server may stop during a long netpbm run, and the
# next Wine process pays for starting it again.
hold=$(mktemp -u)
mkfifo "$hold"
sh cmake/wine-run.sh "$win32/bench/k32pnm_bench.exe" --hold <"$hold" &
exec 9>"$hold"
status=0
# The holder's input stays open here alone: a Wine process that the runs
# below start (Wine's desktop process outlives them) must not hold it too, or
# the holder would never see its end.
"$native/bench/k32pnm_bench" "$@" --whole-process "$(pwd)/cmake/wine-run.sh" \
    "$win32/bench/k32pnm_bench.exe" 9>&- || status=$?
exec 9>&-
wait
rm -f "$hold"
[ "$status" -eq 0 ] || exit "$status"
echo
echo "== win32 build under Wine ($win32): the real K32PNM.fio"
sh cmake/wine-run.sh "$win32/bench/k32pnm_bench.exe" "$@"
