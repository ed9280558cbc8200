#!/bin/sh
# A long export shows rows done of the height on a terminal, and nothing
# when standard error is not one. A PNG view of noise takes long enough
# (about a second); an export to text is stopped for a second while it runs.
. "$(dirname "$0")/lib.sh"

{ printf 'P6\n4000 3000\n255\n'; head -c 36000000 /dev/urandom; } >large.ppm
{ printf 'P6\n2500 2000\n255\n'; head -c 15000000 /dev/urandom; } >noise.ppm

run convert large.ppm quiet.ppm --text
check "off a terminal status" "$status" 0
check "off a terminal stderr" "$err" ""
rm -f quiet.ppm

# on_terminal COMMAND: runs the command on a terminal into terminal.txt and
# keeps its Wine process stopped for a second once its output has bytes, so
# that the export outlasts the host's quiet start. The process is a
# grandchild of script, which so never sees it stop.
on_terminal() {
    script -qec "$1; true" /dev/null >terminal.txt &
    runner=$!
    pid=""
    while [ -z "$pid" ] && alive "$runner"; do
        pid=$(pgrep -f "^[^ ]*pnmhost\.exe convert $work/")
    done
    if [ -n "$pid" ] && stop_building "$pid"; then
        sleep 1
        kill -CONT "$pid"
    else
        fail "on_terminal: the export ended before it could be stopped"
    fi
    wait "$runner"
}

# On a terminal Wine draws through its console, moving the cursor over the
# blanks; only the characters are compared.
on_terminal "'$host' convert '$work/large.ppm' shown.ppm --text"
screen=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' terminal.txt | tr -d ' \r\n')
check_has "progress line" "$screen" "converting$work/large.ppmtoshown.ppm:"
check_has "progress count" "$screen" "of3000rows"
check_has "done" "$screen" "shown.ppm:PPMP34000x3000"
rm -f shown.ppm

# The PNG view is written as the rows come, under the same line.
script -qec "'$host' view noise.ppm shown.png" /dev/null >terminal.txt
screen=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' terminal.txt | tr -d ' \r\n')
check_has "view progress line" "$screen" "readingnoise.ppm:"
check_has "view progress count" "$screen" "of2000rows"
check_has "view done" "$screen" "shown.png:2500x2000RGBPNGofnoise.ppm"

finish
