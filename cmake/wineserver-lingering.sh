#!/bin/sh
# Wine's server as ./pnmhost starts it (through WINESERVER): it stays up for
# five minutes after its last program has ended, so that commands typed one
# after another find it running, as programs run back to back do. It keeps
# none of the first program's streams, so a pipe from that program ends
# with it.
exec wineserver -p300 "$@" </dev/null >/dev/null 2>&1
