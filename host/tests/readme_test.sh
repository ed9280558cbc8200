#!/bin/sh
# The examples on the samples in README and the docs' pages print what the
# page shows, on a machine whose ini file holds stored settings of every kind.
. "$(dirname "$0")/lib.sh"

ln -s "$root/samples" samples
ln -s "$host" pnmhost

# Each "./pnmhost ... samples/..." line of a shell block in README or a page
# of docs/, and the lines it shows after it: "run COMMAND", then "want LINE"
# for each.
awk '
    /^```sh$/ { block = 1; command = 0; next }
    /^```$/ { block = 0; command = 0; next }
    !block { next }
    /^\.\/pnmhost / { command = ($0 ~ /samples\//); if (command) print "run " $0; next }
    command { print "want " $0 }
' "$root/README.md" "$root"/docs/*.md >examples.txt
check "examples found" "$(grep -c '^run ' examples.txt)" 2

# examples_case NAME VARIANT: every example with each format's setting at VARIANT.
examples_case() {
    for format in pbm pgm ppm; do "$host" set "$format" "$2" >/dev/null; done
    while IFS= read -r line; do
        case $line in
            run\ *)
                [ -z "${command:-}" ] || check "$1: $command" "$(cat "$work/.shown")" "$want"
                command=${line#run }
                want=""
                sh -c "$command" >"$work/.shown" 2>&1
                ;;
            want\ *)
                want=$(printf '%s%s%s' "$want" "${want:+
}" "${line#want }")
                ;;
        esac
    done <examples.txt
    check "$1: $command" "$(cat "$work/.shown")" "$want"
    command=""
}
examples_case "text stored" text
examples_case "binary stored" binary

finish
