#!/bin/sh
# A long export shows rows done of the height on a terminal, and nothing
# when standard error is not one. Noise written as text and rendered as a
# PNG takes long enough (about a second).
. "$(dirname "$0")/lib.sh"

{ printf 'P6\n4000 3000\n255\n'; head -c 36000000 /dev/urandom; } >large.ppm
{ printf 'P6\n2500 2000\n255\n'; head -c 15000000 /dev/urandom; } >noise.ppm

run convert large.ppm /dev/null --text
check "off a terminal status" "$status" 0
# The device carries the image; the status line goes to standard error, alone.
check "off a terminal stderr" "$err" "/dev/null: PPM P3 4000 x 3000"

# On a terminal Wine draws through its console, moving the cursor over the
# blanks; only the characters are compared.
script -qec "'$host' convert large.ppm /dev/null --text" /dev/null >terminal.txt
screen=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' terminal.txt | tr -d ' \r\n')
check_has "progress line" "$screen" "convertinglarge.ppmto/dev/null:"
check_has "progress count" "$screen" "of3000rows"
check_has "done" "$screen" "/dev/null:PPMP34000x3000"

# The PNG view is written as the rows come, under the same line.
script -qec "'$host' view noise.ppm shown.png" /dev/null >terminal.txt
screen=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' terminal.txt | tr -d ' \r\n')
check_has "view progress line" "$screen" "readingnoise.ppm:"
check_has "view progress count" "$screen" "of2000rows"
check_has "view done" "$screen" "shown.png:2500x2000RGBPNGofnoise.ppm"

finish
