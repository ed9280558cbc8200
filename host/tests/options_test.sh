#!/bin/sh
# pnmhost options: the save-options dialog on a virtual display, answered
# with the keys a person would press; and without a display.
if [ -z "${PNMHOST_TEST_DISPLAY:-}" ]; then
    # Again inside a virtual X server of its own.
    PNMHOST_TEST_DISPLAY=1 exec sh "$(dirname "$0")/../../cmake/xvfb-run.sh" sh "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"

# The windows of one Wine prefix share one desktop, where a dialog of another
# test could take the focus: these dialogs get a prefix of their own, the
# build's (PNMHOST_DIALOG_WINEPREFIX) or a new one.
K32PNM_WINEPREFIX=${PNMHOST_DIALOG_WINEPREFIX:-$work/prefix}
export K32PNM_WINEPREFIX

# Waits up to SECONDS for process PID to end; true when it did.
ended() {
    tries=$(($2 * 10))
    while kill -0 "$1" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# dialog FORMAT TITLE KEY...: runs `options FORMAT`, presses the keys in its
# window and leaves status, output and error as `run` does. On a busy machine
# the dialog may miss keys that come before it is ready; they are pressed
# again while it stays open.
dialog() {
    format=$1
    title=$2
    shift 2
    "$host" options "$format" >"$work/.out" 2>"$work/.err" &
    pid=$!
    window=""
    tries=300
    while [ -z "$window" ] && [ "$tries" -gt 0 ]; do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
        tries=$((tries - 1))
        sleep 0.1
    done
    presses=0
    while [ -n "$window" ] && [ "$presses" -lt 3 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.5
        xdotool windowfocus --sync "$window" 2>/dev/null
        for key in "$@"; do
            xdotool key "$key"
            sleep 0.2
        done
        presses=$((presses + 1))
        ended "$pid" 5 && break
    done
    if ! ended "$pid" 10; then
        kill "$pid"
        fail "$format dialog: still open after the keys $*"
    fi
    wait "$pid"
    status=$?
    read_streams
}

setting() {
    tr -d '\r' <"$K32PNM_INI" | tr '\n' ' '
}

# A record no format owns: the dialog starts from the setting (binary when
# none is stored); Alt+A picks text, Return confirms.
dialog pgm "PGM-Speicheroptionen" alt+a Return
check "ascii status" "$status" 0
check "ascii choice" "$(printf '%s\n' "$out" | head -n 1)" "PGM save options: text P2"
check_has "ascii stored" "$out" "stored setting: [K32_PGM] AsciiType=1 in $K32PNM_INI"
check "ascii setting" "$(setting)" "[K32_PGM] AsciiType=1 "

# The stored text choice is where the next dialog starts.
dialog pgm "PGM-Speicheroptionen" Return
check_has "kept choice" "$out" "PGM save options: text P2"
dialog pgm "PGM-Speicheroptionen" alt+b Return
check_has "binary choice" "$out" "PGM save options: binary P5"
check "binary setting" "$(setting)" "[K32_PGM] AsciiType=0 "

# Help is asked of the host's help service and closed with the dialog; a
# cancelled dialog changes nothing.
dialog ppm "PPM-Speicheroptionen" alt+h alt+a Escape
check "cancel status" "$status" 1
check_has "cancel message" "$err" "pnmhost: PPM save options: cancelled"
check_has "help shown" "$err" "help: HELP_CONTEXT (1), context 5557"
check_has "help closed" "$err" "help: HELP_QUIT (2), context 0"
check "cancel setting" "$(setting)" "[K32_PGM] AsciiType=0 "

# Without a display the dialog cannot be shown.
env -u DISPLAY "$host" options pbm >"$work/.out" 2>"$work/.err"
check "no display status" "$?" 1
check_has "no display message" "$(cat "$work/.err")" "it needs a display"

# The wrapper's server and waiting process would stay up for minutes; this
# display ends now.
WINEPREFIX="$K32PNM_WINEPREFIX" wineserver -k
finish
