#!/bin/sh
# Runs one fuzz target for SECONDS and fails on any finding: crash, leak,
# timeout or out-of-memory.
#   fuzz/run.sh NAME SECONDS PROGRAM SEED-FOLDER [OPTION|FOLDER...]
# Findings land in the seed folder, which the replay tests run in both builds.
# The target grows its working corpus in build/fuzz-corpus/NAME, and its log
# goes beside it; its figures, or on a finding the log's end, are shown.
set -e
cd "$(dirname "$0")/.."
name=$1 seconds=$2 program=build/native-fuzz/fuzz/$3 seeds=$4
shift 4
corpus=build/fuzz-corpus/$name
mkdir -p "$corpus"
echo "fuzz-$name: $seconds s, log in $corpus.log"

# libFuzzer adds the inputs it finds to the first folder it is given, so the
# working corpus comes first: the seeds and the corpus stay as they are.
# A header may ask for a row of gigabytes, which the module then allocates, so
# allocations may fail instead of aborting and the memory limit is above what
# such a row takes. The timeout is the replay tests' too (fuzz/CMakeLists.txt);
# slower units below it are no findings, so none are written.
if ASAN_OPTIONS=allocator_may_return_null=1 "$program" -max_total_time="$seconds" -max_len=4096 \
    -rss_limit_mb=8192 -timeout=30 -report_slow_units=60 -print_final_stats=1 \
    -artifact_prefix="$seeds/" "$corpus" "$seeds" "$@" >"$corpus.log" 2>&1; then
    grep -E 'DONE|stat::(number_of_executed_units|peak_rss_mb)' "$corpus.log" | sed "s/^/fuzz-$name: /"
else
    tail -n 60 "$corpus.log" | sed "s/^/fuzz-$name: /"
    exit 1
fi
