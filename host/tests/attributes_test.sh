#!/bin/sh
# A replaced file is never more open than it was: its ACL and its extended
# attributes go over to the new file, as cp -p and editors keep them, and
# one that cannot go over refuses the replacement unless --force. A folder's
# default ACL gives no entries to a file that had none.
. "$(dirname "$0")/lib.sh"

if ! command -v setfacl >/dev/null || ! command -v setfattr >/dev/null; then
    echo "note: setfacl and setfattr are missing (scripts/setup.sh installs acl and attr)"
    exit 1
fi

make_file colour.ppm 'P6\n2 1\n255\n\377\000\012\001\002\003'
old='P2\n1 1\n255\n7\n'
new=$(hex_of 'P2\n2 1\n255\n77 2 \n')

# Every attribute, the ACL's entries and the mode, for comparing.
attributes() {
    getfattr -d -m - -e hex "$1" 2>/dev/null | sed 1d
    getfacl -cp "$1" 2>/dev/null
    stat -c %a "$1"
}

# carry_case NAME SETUP: a target of mode 640 that SETUP gives attributes,
# replaced; all of them must be as they were.
carry_case() {
    make_file "$1.pgm" "$old"
    chmod 640 "$1.pgm"
    sh -c "$2" sh "$1.pgm" || fail "$1: setting up with: $2"
    before=$(attributes "$1.pgm")
    run convert colour.ppm "$1.pgm" --to pgm --text
    check "$1 status" "$status" 0
    check "$1 replaced" "$(hex "$1.pgm")" "$new"
    check "$1 attributes" "$(attributes "$1.pgm")" "$before"
}
carry_case acl 'setfacl -m u:nobody:r "$1"'
# The mask is the mode's group bits: without the ACL, the group could write.
carry_case acl-mask 'setfacl -m u:nobody:rw "$1"'
carry_case xattr 'setfattr -n user.origin -v scanner "$1"'
carry_case both 'setfacl -m g:nogroup:r,u:nobody:rw "$1" && setfattr -n user.origin -v scanner "$1"'
check "acl-mask group entry" "$(getfacl -cp acl-mask.pgm | grep '^group::')" "group::r--"
check "both user.origin" "$(getfattr --only-values -n user.origin both.pgm)" scanner

# While the export runs, the file it builds has the ACL already, masked:
# none but the owner may read it yet.
printf 'P5\n8000 8000\n255\n' >large.pgm
truncate -s $((64000000 + 17)) large.pgm
make_file watched.pgm "$old"
chmod 640 watched.pgm
setfacl -m u:nobody:r watched.pgm
"$host" convert large.pgm watched.pgm --text >/dev/null 2>&1 &
writer=$!
if stop_building "$writer"; then
    check "watched mode" "$(stat -L -c %a "$built")" 600
    check "watched acl" "$(getfacl -cp "$built" 2>/dev/null | tr '\n' ' ')" \
        "user::rw- user:nobody:r--	#effective:--- group::r--	#effective:--- mask::--- other::---  "
    kill -CONT "$writer"
else
    fail "watched: the export ended before it could be stopped"
fi
wait "$writer"
check "watched status" "$?" 0
check "watched acl after" "$(getfacl -cp watched.pgm | grep '^user:nobody')" "user:nobody:r--"
rm -f large.pgm watched.pgm

# A folder's default ACL would give a new file entries; the one replaced had none.
mkdir shared
make_file shared/plain.pgm "$old"
chmod 640 shared/plain.pgm
setfacl -d -m u:nobody:rw shared
run convert colour.ppm shared/plain.pgm --to pgm
check "default acl status" "$status" 0
check "default acl entries" "$(getfacl -cp shared/plain.pgm | grep -c '^user:nobody')" 0
check "default acl mode" "$(stat -c %a shared/plain.pgm)" 640

# One that cannot go over: a security attribute, which only CAP_SYS_ADMIN may
# set; the host runs without it. Root is needed to set it up.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
    make_file guarded.pgm "$old" && setfattr -n security.k32pnm -v 1 guarded.pgm 2>/dev/null; then
    setfacl -m u:nobody:r guarded.pgm
    setfattr -n user.origin -v scanner guarded.pgm
    host_without_admin() {
        setpriv --bounding-set=-sys_admin "$host" "$@" >"$work/.out" 2>"$work/.err"
        status=$?
        err=$(cat "$work/.err")
    }
    host_without_admin convert colour.ppm guarded.pgm --to pgm
    check "guarded status" "$status" 1
    check "guarded message" "$err" "pnmhost: guarded.pgm: cannot carry its extended attribute security.k32pnm over to the new file: not permitted (EPERM); give --force to replace it without it"
    check "guarded kept" "$(hex guarded.pgm)" "$(hex_of "$old")"
    check "guarded nothing left" "$(ls | grep -c '\.tmp$')" 0
    host_without_admin convert colour.ppm guarded.pgm --to pgm --text --force
    check "guarded --force status" "$status" 0
    check "guarded --force replaced" "$(hex guarded.pgm)" "$new"
    check "guarded --force security attribute" "$(getfattr -n security.k32pnm guarded.pgm 2>/dev/null)" ""
    check "guarded --force others" "$(getfattr --only-values -n user.origin guarded.pgm):$(getfacl -cp guarded.pgm | grep '^user:nobody')" \
        "scanner:user:nobody:r--"
else
    echo "note: not root, or no setpriv, or no security attributes here; the refusal is not checked"
fi

finish
