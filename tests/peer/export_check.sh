#!/bin/sh
# Files written by the module, read by netpbm: pamfile must see the header the
# module meant, and pnmtopnm must decode exactly the pixels the host supplied.
# Usage: export_check.sh DIRECTORY, as filled by peer_export_files.
set -eu

dir=$1
for tool in pamfile pnmtopnm; do
    command -v "$tool" >/dev/null || { echo "export_check: $tool not found (Debian package netpbm)"; exit 1; }
done
[ -s "$dir/manifest" ] || { echo "export_check: no manifest in $dir"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
while read -r name header; do
    file="$dir/$name"
    want="$file: $header"
    have=$(pamfile -machine "$file" 2>&1) || true
    if [ "$have" != "$want" ]; then
        echo "FAIL $name: pamfile: have '$have', want '$want'"
        failed=$((failed + 1))
        continue
    fi
    if ! pnmtopnm "$file" >"$scratch/decoded" 2>"$scratch/errors"; then
        echo "FAIL $name: pnmtopnm: $(cat "$scratch/errors")"
        failed=$((failed + 1))
        continue
    fi
    if ! cmp -s "$scratch/decoded" "$file.netpbm"; then
        echo "FAIL $name: netpbm decodes other pixels: $(cmp "$scratch/decoded" "$file.netpbm" 2>&1 || true)"
        failed=$((failed + 1))
        continue
    fi
    passed=$((passed + 1))
done <"$dir/manifest"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
