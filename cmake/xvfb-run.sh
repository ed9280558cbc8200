#!/bin/sh
# Runs a command with DISPLAY set to a private Xvfb server: the server picks a
# free display number itself (-displayfd), so parallel runs never collide, and
# it is stopped when the command ends, however it ends, with the Wine server
# of K32PNM_WINEPREFIX when that is set: the server would stay a while after
# its last program, its background processes bound to a display that is gone.
set -u
work=$(mktemp -d)
server=
stop() {
    if [ -n "${K32PNM_WINEPREFIX:-}" ] && [ -d "$K32PNM_WINEPREFIX" ]; then
        WINEPREFIX=$K32PNM_WINEPREFIX wineserver -k 2>/dev/null
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!

# The server writes the display number once it accepts clients.
tries=0
until grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "xvfb-run.sh: Xvfb exited:" >&2
        cat "$work/log" >&2
        server=
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
        echo "xvfb-run.sh: Xvfb did not come up within 15 s" >&2
        exit 1
    fi
    sleep 0.05
done

DISPLAY=:$(cat "$work/display")
export DISPLAY
"$@"
