#!/bin/sh
# The instruction check on tests/win32/planted.cpp: built for the i686 it
# fails and names the cmov and the bswap with their functions; built for the
# 386 it passes, and so does the i686 build where its file counts as a SIMD
# file.
#
#   check_instructions_test.sh OBJDUMP I686_OBJECT I386_OBJECT
set -u
check="sh $(dirname "$0")/check_instructions.sh $1"
i686=$2 i386=$3
status=0

fail() { echo "FAIL: $*"; status=1; }

output=$($check "$i686" "$i686")
[ $? -eq 1 ] || fail "the i686 build passes the check"
echo "$output"
echo "$output" | grep -q "beyond the 386: .*cmov.* in __Z13PlantedLargerii (planted.cpp)" ||
    fail "the cmov of PlantedLarger is not named"
echo "$output" | grep -q "beyond the 386: .*bswap.* in __Z14PlantedSwappedj (planted.cpp)" ||
    fail "the bswap of PlantedSwapped is not named"

$check "$i386" "$i386" >/dev/null || fail "the 386 build fails the check"
$check "$i686" "$i686" src/planted.cpp >/dev/null || fail "the i686 build as a SIMD file fails the check"
exit $status
