#!/bin/sh
# Installs what the builds, the tests and the demo need from Debian's archive.
# Idempotent: does nothing when everything is there.
set -e

packages="cmake ninja-build g++ googletest g++-mingw-w64-i686 mingw-w64-tools wine wine32:i386
xvfb xauth xdotool netpbm libnetpbm-dev libstb-dev libz-mingw-w64-dev clang libclang-rt-14-dev valgrind zip
gcc-multilib g++-multilib qemu-user
python3 imagemagick acl attr strace"

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
case " $(dpkg --print-foreign-architectures | tr '\n' ' ') " in
    *" i386 "*) ;;
    *) $sudo dpkg --add-architecture i386 ;;
esac
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
