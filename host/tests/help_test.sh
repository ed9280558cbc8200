#!/bin/sh
# The command line's conventions: help, versions, unknown commands and
# options named, conflicting options, "--name=value".
. "$(dirname "$0")/lib.sh"

# The usage, on standard output, exit 0.
for asked in "" -h --help help; do
    # shellcheck disable=SC2086
    run $asked
    check "usage '$asked' status" "$status" 0
    check_has "usage '$asked'" "$out" "usage: pnmhost convert IN OUT [--to pbm|pgm|ppm] [--text|--binary]"
    check_has "usage '$asked' commands" "$out" "  view        renders the image to a PNG"
    check "usage '$asked' stderr" "$err" ""
done

# One command's help: usage, what it does, options and defaults, an example.
for asked in "help convert" "convert --help" "convert -h" "convert in.ppm --help"; do
    # shellcheck disable=SC2086
    run $asked
    check "'$asked' status" "$status" 0
    check_has "'$asked' usage" "$out" "usage: pnmhost convert IN OUT"
    check_has "'$asked' option" "$out" "--to pbm|pgm|ppm  the output format"
    check_has "'$asked' default" "$out" "setting (binary when none is stored; pnmhost set, options)"
    check_has "'$asked' example" "$out" "examples: pnmhost convert photo.ppm photo.pgm"
done
run help info
check_has "info help" "$out" "--json        one JSON array, an object per file"

# usage_case NAME WANT-MESSAGE ARGUMENT...: exit 2, the mistake named.
usage_case() {
    name=$1
    want=$2
    shift 2
    run "$@"
    check "$name status" "$status" 2
    check_has "$name message" "$err" "$want"
    check "$name stdout" "$out" ""
}
usage_case "unknown command" 'pnmhost: unknown command "bogus"; the commands are formats, info, read, convert, view, options, set, properties' bogus
usage_case "unknown top option" 'pnmhost: unknown option "--frob"' --frob
usage_case "unknown option" "pnmhost: convert: unknown option --frob" convert a.ppm b.ppm --frob
usage_case "unknown option with value" "pnmhost: info: unknown option --colour" info --colour=red a.ppm
usage_case "flag with a value" "pnmhost: info: --json takes no value" info --json=1 a.ppm
usage_case "missing value" "pnmhost: read: --rows needs a value" read a.ppm --rows
usage_case "conflict" "pnmhost: convert: --text and --binary exclude each other" convert a.ppm b.ppm --text --binary
usage_case "too few" "pnmhost: view: give IN OUT.png, or IN... --out-dir DIR
usage: pnmhost view IN OUT.png [--force]" view a.ppm
usage_case "too many" "pnmhost: convert: give IN OUT, or IN... --out-dir DIR
usage: pnmhost convert IN OUT" convert a.ppm b.ppm c.ppm
usage_case "no input for a folder" "pnmhost: convert: too few names given" convert --out-dir .
usage_case "too many for one" 'pnmhost: read: too many names given, from "b.ppm" on' read a.ppm b.ppm --rows x
usage_case "help for nothing" 'pnmhost: no help for "bogus"' help bogus

# Under --json or --json-lines a usage error is JSON on standard output as
# well, one object that names the mistake and the usage.
# json_usage_case WANT-MESSAGE ARGUMENT...
json_usage_case() {
    want=$1
    shift
    run "$@"
    check "json '$*' status" "$status" 2
    check_has "json '$*' stderr" "$err" "pnmhost: $want"
    check "json '$*' stdout" "$out" "{\"error\": {\"message\": \"$want\", \"usage\": \"pnmhost info FILE... [--json|--json-lines]\"}}"
}
json_usage_case "info: unknown option --frob" info --json --frob a.ppm
json_usage_case "info: too few names given" info --json-lines
json_usage_case "info: --json and --json-lines exclude each other; give one of them" info a.ppm --json --json-lines

# The module's version from the version record in its file, and the host's.
run --version
check "version status" "$status" 0
# The build the wrapper runs, and its cache with the project's version.
build=$(dirname "${PNMHOST_EXE:-$root/build/win32/pnmhost/pnmhost.exe}")
record=$(od -An -v -tx1 "$build/K32PNM.fio" | tr -d ' \n' |
    grep -o 'bd04effe.\{32\}' | head -n 1)
# VS_FIXEDFILEINFO: signature, struct version, then the file version's two
# little-endian 32-bit words, major and minor in the first.
word() { printf '%d' "0x$(echo "$record" | cut -c"$1"-"$(($1 + 3))" | sed 's/\(..\)\(..\)/\2\1/')"; }
file_version="$(word 21).$(word 17).$(word 29).$(word 25)"
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/../CMakeCache.txt")
check_has "module version" "$out" "K32PNM.fio $file_version ("
check_has "host version" "$out" "pnmhost $project_version"
[ -n "$record" ] || fail "no version record found in K32PNM.fio"
[ -n "$project_version" ] || fail "no project version in the build's cache"

finish
