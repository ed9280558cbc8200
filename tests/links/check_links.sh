#!/bin/sh
# Checks the relative links of Markdown pages: each names a file or folder
# that exists beside the page, and a link's #anchor names a heading of the
# Markdown page it leads to (the heading's lowercase words joined by
# hyphens, the way the repository's web view makes them). Links with a
# scheme (https:, mailto:) are left alone. Prints every broken link; fails
# when there is one.
#
#   check_links.sh PAGE.md...
set -u
[ $# -ge 1 ] || { echo "usage: $0 PAGE.md..." >&2; exit 2; }
status=0

# The anchors of a page's headings, one a line.
anchors() {
    awk '/^```/ { code = !code; next }
         !code && /^#+ / {
             sub(/^#+ +/, ""); $0 = tolower($0)
             gsub(/[^a-z0-9 _-]/, ""); gsub(/ /, "-"); print
         }' "$1"
}

for page in "$@"; do
    folder=$(dirname "$page")
    # "LINE TARGET" for each link outside code blocks and code spans.
    awk '/^```/ { code = !code; next }
         code { next }
         {
             line = $0; gsub(/`[^`]*`/, "", line)
             while (match(line, /\]\([^) ]+\)/)) {
                 print NR, substr(line, RSTART + 2, RLENGTH - 3)
                 line = substr(line, RSTART + RLENGTH)
             }
         }' "$page" | while read -r number target; do
        case $target in
            *:*) continue ;;
        esac
        path=${target%%#*}
        anchor=""
        case $target in
            *#*) anchor=${target#*#} ;;
        esac
        file=$page
        [ -z "$path" ] || file="$folder/$path"
        if [ ! -e "$file" ]; then
            echo "$page:$number: $target: no such file"
            continue
        fi
        if [ -n "$anchor" ] && { [ "${file%.md}" = "$file" ] ||
                                 ! anchors "$file" | grep -qx -- "$anchor"; }; then
            echo "$page:$number: $target: no such heading"
        fi
    done
done | {
    broken=0
    while IFS= read -r report; do
        echo "$report"
        broken=1
    done
    exit $broken
} || status=1
exit $status
