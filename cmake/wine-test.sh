#!/bin/sh
# Runs a test program under Wine (wine-run.sh), its standard error kept in a
# file and copied out when the program ends. Wine's desktop process ends when
# no program uses it, and the next program that needs it starts it again on
# its own standard error, where it stays after that program: ctest, which
# reads a test's output until every writer has closed it, would wait for the
# desktop to end.
err=$(mktemp) || exit 1
"$(dirname "$0")/wine-run.sh" "$@" 2>"$err"
status=$?
cat "$err" >&2
rm -f "$err"
exit "$status"
