#!/bin/sh
# Keeps a Wine process of the prefix waiting for SECONDS, so that Wine's
# desktop process stays up between the programs run meanwhile; its process id
# goes to PIDFILE, where a caller sees whether it still waits. One waits per
# prefix, however many commands start at once (a lock beside PIDFILE), and
# nothing of it outlives that Wine process: when `wineserver -k` ends it, the
# timer goes too.
#   wine-hold.sh PIDFILE SECONDS
exec 8>"$1.lock"
flock -n 8 || exit 0
# The Wine process reads a line that never comes from a named pipe whose
# writer, the timer, ends after SECONDS.
rm -f "$1.fifo"
mkfifo "$1.fifo" || exit 1
sleep "$2" >"$1.fifo" 8>&- &
timer=$!
sh -c 'echo "$$" >"$1"; exec "$2" cmd.exe /c "set /p line="' \
    sh "$1" "$(dirname "$0")/wine-run.sh" <"$1.fifo" 8>&-
kill "$timer" 2>/dev/null
rm -f "$1.fifo"
