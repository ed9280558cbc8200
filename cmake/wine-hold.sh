#!/bin/sh
# Keeps a Wine process of the prefix waiting for SECONDS, so that Wine's
# desktop process stays up between the programs run meanwhile; its process id
# goes to PIDFILE, where a caller sees whether it still waits.
#   wine-hold.sh PIDFILE SECONDS
sleep "$2" | sh -c 'echo "$$" >"$1"; exec "$2" cmd.exe /c "set /p line="' \
    sh "$1" "$(dirname "$0")/wine-run.sh"
