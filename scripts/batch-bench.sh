#!/bin/sh
# Many files and single commands, timed as whole processes side by side:
# 50 conversions of a 640 x 480 PPM to PGM by pnmhost in one process
# (convert --out-dir) and in 50 processes, by netpbm's ppmtopgm and by
# ImageMagick (a process per file, and mogrify for all of them); then one
# pnmhost command cold (no Wine server running), after a pause (the server
# up, as the wrapper keeps it) and right after another. Each figure is the
# median of ROUNDS rounds (5 unless given), taken in turn. The cold rounds
# stop the prefix's Wine server: K32PNM_WINEPREFIX names another prefix.
#   scripts/batch-bench.sh [ROUNDS]
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
rounds=${1:-5}
files=50
host="$root/pnmhost"
prefix=$(mkdir -p "${K32PNM_WINEPREFIX:-$root/build/wineprefix}" &&
    cd "${K32PNM_WINEPREFIX:-$root/build/wineprefix}" && pwd)
export K32PNM_WINEPREFIX="$prefix"
magick=$(command -v magick || command -v convert)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export K32PNM_INI="$work/pnmhost.ini"

mkdir "$work/in" "$work/host" "$work/netpbm" "$work/magick" "$work/mogrify"
{ printf 'P6\n640 480\n255\n'; head -c 921600 /dev/urandom; } >"$work/image.ppm"
i=0
while [ "$i" -lt "$files" ]; do
    cp "$work/image.ppm" "$work/in/image-$i.ppm"
    i=$((i + 1))
done
"$host" formats >/dev/null  # the prefix exists and the server runs

now() { date +%s%N; }

# timed NAME COMMAND...: appends the milliseconds COMMAND took to $work/NAME.
timed() {
    name=$1
    shift
    start=$(now)
    "$@" >/dev/null 2>&1
    echo $((($(now) - start) / 1000000)) >>"$work/$name.ms"
}

host_batch() { "$host" convert "$work"/in/*.ppm --out-dir "$work/host" --to pgm; }
host_each() { for f in "$work"/in/*.ppm; do "$host" convert "$f" "$work/host/one.pgm" --to pgm; done; }
netpbm_each() { for f in "$work"/in/*.ppm; do ppmtopgm "$f" >"$work/netpbm/one.pgm"; done; }
magick_each() { for f in "$work"/in/*.ppm; do "$magick" "$f" "$work/magick/one.pgm"; done; }
mogrify_all() { mogrify -path "$work/mogrify" -format pgm "$work"/in/*.ppm; }
host_one() { "$host" convert "$work/image.ppm" "$work/host/single.pgm" --to pgm; }
netpbm_one() { ppmtopgm "$work/image.ppm" >"$work/netpbm/single.pgm"; }
magick_one() { "$magick" "$work/image.ppm" "$work/magick/single.pgm"; }

round=0
while [ "$round" -lt "$rounds" ]; do
    host_one >/dev/null 2>&1
    timed host_batch host_batch
    timed netpbm_each netpbm_each
    timed magick_each magick_each
    timed mogrify_all mogrify_all
    timed host_each host_each
    timed host_warm host_one
    timed netpbm_one netpbm_one
    timed magick_one magick_one
    sleep 3
    timed host_pause host_one
    WINEPREFIX="$prefix" wineserver -k
    WINEPREFIX="$prefix" wineserver -w
    timed host_cold host_one
    round=$((round + 1))
done
# Rec. 601 luma, rounded by each in its own way: the levels that differ.
differ=$(cmp -l "$work/host/image-0.pgm" "$work/netpbm/one.pgm" | awk '
    function octal(text,  value, i) {
        for (i = 1; i <= length(text); i++) value = value * 8 + substr(text, i, 1)
        return value
    }
    { d = octal($2) - octal($3); if (d < 0) d = -d; if (d > most) most = d; count++ }
    END { printf "%d of 307200 levels differ, by at most %d", count, most }')

median() { sort -n "$work/$1.ms" | sed -n "$(((rounds + 1) / 2))p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
base=$(median netpbm_each)
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$files conversions of a 640 x 480 PPM to PGM, median of $rounds rounds (ms; x ppmtopgm)"
for name in host_batch host_each netpbm_each magick_each mogrify_all; do
    case $name in
        host_batch) what="pnmhost convert --out-dir, one process" ;;
        host_each) what="pnmhost convert, a process per file" ;;
        netpbm_each) what="ppmtopgm, a process per file" ;;
        magick_each) what="ImageMagick $(basename "$magick"), a process per file" ;;
        mogrify_all) what="ImageMagick mogrify, one process" ;;
    esac
    printf '  %-46s %6d ms  %5s x\n' "$what" "$(median "$name")" "$(ratio "$(median "$name")" "$base")"
done
echo "  pnmhost's PGM against ppmtopgm's: $differ"
echo "one conversion, one command (ms)"
printf '  %-46s %6d ms\n' "pnmhost, no Wine server running (cold)" "$(median host_cold)"
printf '  %-46s %6d ms\n' "pnmhost, 3 s after the last command" "$(median host_pause)"
printf '  %-46s %6d ms\n' "pnmhost, right after another (warm)" "$(median host_warm)"
printf '  %-46s %6d ms\n' "ppmtopgm" "$(median netpbm_one)"
printf '  %-46s %6d ms\n' "ImageMagick $(basename "$magick")" "$(median magick_one)"
