#!/bin/sh
# The link check on broken.md, whose links miss a file, a page's heading and
# one of its own, beside links that resolve: the check fails and names the
# three broken ones, and only those.
set -u
here=$(dirname "$0")
status=0

output=$(sh "$here/check_links.sh" "$here/broken.md")
[ $? -eq 1 ] || { echo "FAIL: the check passes broken.md"; status=1; }
echo "$output"
want="$here/broken.md:6: missing.md: no such file
$here/broken.md:7: check_links.sh#usage: no such heading
$here/broken.md:8: #nowhere: no such heading"
[ "$output" = "$want" ] || { echo "FAIL: have '$output', want '$want'"; status=1; }
exit $status
