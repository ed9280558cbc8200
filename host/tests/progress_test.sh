#!/bin/sh
# A long export shows rows done of the height on a terminal, and nothing
# when standard error is not one. A slow reader of a FIFO makes it long.
. "$(dirname "$0")/lib.sh"

{ printf 'P5\n1000 400\n255\n'; head -c 400000 /dev/zero; } >tall.pgm

# slow_fifo NAME: a FIFO read a little at a time, until its writer closes it.
slow_fifo() {
    rm -f "$1"
    mkfifo "$1"
    (
        exec 3<"$1"
        while [ "$(dd bs=4096 count=1 <&3 2>/dev/null | wc -c)" -gt 0 ]; do sleep 0.01; done
    ) &
    reader=$!
}

# fifo_done NAME: the host has ended. A reader still waiting in open() for a
# writer (the host failed before it opened its output) gets one that writes
# nothing, so that the test goes on to fail instead of waiting for ever.
fifo_done() {
    dd if=/dev/null of="$1" oflag=nonblock conv=notrunc status=none 2>/dev/null
    wait "$reader"
}

slow_fifo quiet.pgm
run convert tall.pgm quiet.pgm --binary
fifo_done quiet.pgm
check "off a terminal status" "$status" 0
# A FIFO carries the image, so the status line goes to standard error, alone.
check "off a terminal stderr" "$err" "quiet.pgm: PGM P5 1000 x 400"

# On a terminal Wine draws through its console, moving the cursor over the
# blanks; only the characters are compared.
slow_fifo shown.pgm
script -qec "'$host' convert tall.pgm shown.pgm --binary" /dev/null >terminal.txt
fifo_done shown.pgm
screen=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' terminal.txt | tr -d ' \r\n')
check_has "progress line" "$screen" "convertingtall.pgmtoshown.pgm:"
check_has "progress count" "$screen" "of400rows"
check_has "done" "$screen" "shown.pgm:PGMP51000x400"

# The PNG view is written as the rows come, under the same line; noise
# keeps the PNG as large as the image.
{ printf 'P5\n1000 400\n255\n'; head -c 400000 /dev/urandom; } >noise.pgm
slow_fifo shown.png
script -qec "'$host' view noise.pgm shown.png" /dev/null >terminal.txt
fifo_done shown.png
screen=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' terminal.txt | tr -d ' \r\n')
check_has "view progress line" "$screen" "readingnoise.pgm:"
check_has "view progress count" "$screen" "of400rows"
check_has "view done" "$screen" "shown.png:1000x400grayPNGofnoise.pgm"

finish
