#!/bin/sh
# Writes the release archive ZIP: the files that follow, in that order, and
# SHA256SUMS of them, in a folder named after the archive. The same files give
# the same archive on every machine: every entry gets one fixed date and mode,
# no extra fields (owner, Unix times) and no directory entries.
#   scripts/dist.sh dist/K32PNM-7.0.0.0.zip K32PNM.fio K32PNM.fio.debug INSTALL.txt
set -e
[ $# -ge 2 ] || { echo "usage: $0 ARCHIVE.zip FILE..." >&2; exit 2; }
zip=$1
shift
mkdir -p "$(dirname "$zip")"
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
folder=$(basename "$zip" .zip)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/$folder"
entries=""
for file in "$@"; do
    cp "$file" "$work/$folder/"
    entries="$entries $(basename "$file")"
done
# shellcheck disable=SC2086
(cd "$work/$folder" && sha256sum $entries >SHA256SUMS)
entries="$entries SHA256SUMS"

cd "$work"
paths=""
for entry in $entries; do
    chmod 0644 "$folder/$entry"
    # zip keeps local time; in UTC the stored date is the same everywhere.
    TZ=UTC touch -t 198001010000 "$folder/$entry"
    paths="$paths $folder/$entry"
done
rm -f "$zip"
# shellcheck disable=SC2086
TZ=UTC zip -q -X -D "$zip" $paths
echo "$zip:"
cat "$folder/SHA256SUMS"
