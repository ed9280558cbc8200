#!/bin/sh
# make demo: the reference host on the sample images. Netpbm makes three
# larger pictures; pnmhost tells what each file holds, converts between the
# variants and formats, and renders PNG views. Everything goes to out/.
set -e
cd "$(dirname "$0")/.."

rm -rf out
mkdir -p out/samples out/converted out/views
# The demo's own output-mode settings, apart from the host's ini file.
K32PNM_INI="$PWD/out/pnmhost.ini"
export K32PNM_INI

echo "== samples made by netpbm (out/samples)"
ppmforge -seed 5 -width 144 -height 96 >out/samples/planet.ppm 2>/dev/null
pgmramp -ellipse 96 64 >out/samples/ellipse.pgm
pbmtext "K32PNM" >out/samples/text.pbm
ls out/samples

samples="samples/k32.pbm samples/ramp.pgm samples/tiles.ppm
out/samples/planet.ppm out/samples/ellipse.pgm out/samples/text.pbm"

echo
echo "== what the module's formats read (out/info.txt, out/info.json)"
./pnmhost formats
# shellcheck disable=SC2086
./pnmhost info $samples | tee out/info.txt
# shellcheck disable=SC2086
./pnmhost info --json $samples >out/info.json

echo
echo "== conversions (out/converted)"
./pnmhost convert samples/k32.pbm out/converted/k32-binary.pbm --binary
./pnmhost convert samples/ramp.pgm out/converted/ramp-binary.pgm --binary
./pnmhost convert samples/tiles.ppm out/converted/tiles-binary.ppm --binary
./pnmhost convert out/samples/text.pbm out/converted/text-ascii.pbm --text
./pnmhost convert out/samples/planet.ppm out/converted/planet-ascii.ppm --text
# The output's extension names the format.
./pnmhost convert out/samples/planet.ppm out/converted/planet-gray.pgm --binary
./pnmhost convert out/samples/planet.ppm out/converted/planet-bw.pbm --binary
./pnmhost convert out/samples/ellipse.pgm out/converted/ellipse-colour.ppm --text
./pnmhost convert samples/tiles.ppm out/converted/tiles-gray.pgm --text
./pnmhost read out/converted/planet-gray.pgm --rows out/converted/planet-gray.rows
# "-" is standard input or output: the image alone goes through the pipe.
./pnmhost convert - - --to pgm <out/samples/planet.ppm | pamfile

echo
echo "== PNG views (out/views)"
for file in samples/*.p?m out/samples/*.p?m out/converted/*.p?m; do
    name=$(basename "$file")
    ./pnmhost view "$file" "out/views/$name.png"
done
# The planet as read, as gray and as black and white, side by side.
pnmcat -lr out/converted/planet-ascii.ppm out/converted/planet-gray.pgm \
    out/converted/planet-bw.pbm >out/planet-strip.ppm
./pnmhost view out/planet-strip.ppm out/views/planet-strip.png

echo
echo "== made in out/"
find out -type f | sort | while read -r file; do
    printf '%8s  %s\n' "$(wc -c <"$file")" "$file"
done
