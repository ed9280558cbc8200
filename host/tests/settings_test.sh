#!/bin/sh
# Where the output-mode settings live: K32PNM_INI, or else the user's
# configuration folder, never the build tree that `make clean` erases.
. "$(dirname "$0")/lib.sh"

make_file gray.pgm 'P2\n2 1\n255\n0 255\n'

# settings_case NAME WANT-INI: stores the PPM setting, and a later conversion
# to PPM says where the setting that chose its variant is, by its Unix path.
settings_case() {
    run set ppm text
    check "$1 status" "$status" 0
    check "$1 set" "$out" "stored setting: [K32_PPM] AsciiType=1 in $2 (text, P3)"
    check "$1 stored" "$(tr -d '\r' <"$2" 2>/dev/null | tr '\n' ' ')" "[K32_PPM] AsciiType=1 "
    run convert gray.pgm second.ppm
    check "$1 kept" "$(head -c 2 second.ppm)" "P3"
    check "$1 named" "$out" "second.ppm: PPM P3 2 x 1 (text, as the setting [K32_PPM] AsciiType in $2 chooses)"
}

settings_case "K32PNM_INI" "$K32PNM_INI"
unset K32PNM_INI
export XDG_CONFIG_HOME="$work/config"
settings_case "XDG_CONFIG_HOME" "$work/config/pnmhost/pnmhost.ini"
unset XDG_CONFIG_HOME
saved_home=$HOME
export HOME="$work/home"
mkdir -p "$HOME"
settings_case "HOME" "$work/home/.config/pnmhost/pnmhost.ini"
HOME=$saved_home

finish
