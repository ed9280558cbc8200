#!/bin/sh
# Outputs and inputs named by the caller's descriptors (/dev/stdout,
# /dev/stderr, /dev/fd/N, /proc/self/fd/N) are the caller's own, in a pipe and
# redirected to a file; a named pipe or a device as output gets the whole
# image once the export has succeeded, and one as input is read whole.
. "$(dirname "$0")/lib.sh"

make_file colour.ppm 'P6\n2 1\n255\n\377\000\012\001\002\003'
want=$(hex colour.ppm)
rows="ff 00 0a 01 02 03"

# to_stdout NAME ARGUMENT...: pnmhost's standard output into a pipe and
# into a file; standard error in $err.
to_stdout() {
    name=$1
    shift
    { "$host" "$@" 2>"$work/.err"; echo "$?" >"$work/.status"; } | cat >piped.out
    check "$name pipe status" "$(cat "$work/.status")" 0
    piped=$(hex piped.out)
    "$host" "$@" >redirected.out 2>"$work/.err"
    check "$name file status" "$?" 0
    redirected=$(hex redirected.out)
    err=$(cat "$work/.err")
}

# The names of standard output and of descriptor 3 opened onto it.
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
    to_stdout "$name" convert colour.ppm "$name"
    check "$name pipe" "$piped" "$want"
    check "$name file" "$redirected" "$want"
    check "$name status line" "$err" "$name: PPM P6 2 x 1"
    to_stdout "$name rows" read colour.ppm --rows "$name"
    check "$name rows pipe" "$piped" "$rows"
    check "$name rows file" "$redirected" "$rows"
done
for name in /dev/fd/3 /proc/self/fd/3; do
    { "$host" convert colour.ppm "$name" 3>&1 >"$work/.out" 2>"$work/.err"; } | cat >piped.out
    check "$name pipe" "$(hex piped.out)" "$want"
    check "$name pipe status line" "$(cat "$work/.err")" "$name: PPM P6 2 x 1"
    "$host" convert colour.ppm "$name" 3>redirected.out >"$work/.out" 2>"$work/.err"
    check "$name file" "$(hex redirected.out)" "$want"
done

# Standard error carries the image; the status line goes to standard output.
for name in /dev/stderr /dev/fd/2; do
    { "$host" convert colour.ppm "$name" 2>&1 >"$work/.out"; } | cat >piped.out
    check "$name pipe" "$(hex piped.out)" "$want"
    check "$name status line" "$(cat "$work/.out")" "$name: PPM P6 2 x 1"
    "$host" convert colour.ppm "$name" 2>redirected.out >"$work/.out"
    check "$name file" "$(hex redirected.out)" "$want"
done

# A descriptor that the caller did not open is refused, never one of Wine's.
for fd in 3 4 9; do
    run convert colour.ppm "/dev/fd/$fd" 3>&- 4>&- 9>&-
    check "closed $fd status" "$status" 1
    check "closed $fd message" "$err" "pnmhost: /dev/fd/$fd: descriptor $fd is not open"
done

# The host's own descriptors are close-on-exec, as Wine's are, so that none
# passes to a program that Wine starts, or for one of the caller's. Looked
# at while an export is stopped: its input and the file it builds.
printf 'P5\n8000 8000\n255\n' >large.pgm
truncate -s $((64000000 + 17)) large.pgm
"$host" convert large.pgm large-text.pgm --text >/dev/null 2>&1 &
writer=$!
if stop_building "$writer"; then
    seen=0
    for fd in $(ls "/proc/$writer/fd"); do
        case $(readlink "/proc/$writer/fd/$fd") in
            "$work"/*)
                seen=$((seen + 1))
                flags=$(sed -n 's/^flags:[[:space:]]*//p' "/proc/$writer/fdinfo/$fd")
                [ $((0$flags & 02000000)) -ne 0 ] ||
                    fail "descriptor $fd of the host, to $(readlink "/proc/$writer/fd/$fd"), is not close-on-exec (flags $flags)"
                ;;
        esac
    done
    [ "$seen" -ge 2 ] || fail "close-on-exec: have $seen descriptors to the test's files, want 2 or more"
    kill -CONT "$writer"
else
    fail "close-on-exec: the export ended before it could be stopped"
fi
wait "$writer"
check "close-on-exec export status" "$?" 0
rm -f large.pgm large-text.pgm

# Inputs by the names of descriptors: a pipe, a file, descriptor 3.
info_line='PPM P6 2 x 1, maxValue 255, bitsPerPixel 24, imageType 2 (IMG_RGB), paletteEntries 0, dataOffset 11'
for name in /dev/stdin /dev/fd/0 /proc/self/fd/0; do
    check "$name pipe in" "$(cat colour.ppm | "$host" info "$name")" "$name: $info_line"
    check "$name file in" "$("$host" info "$name" <colour.ppm)" "$name: $info_line"
done
check "/dev/fd/3 in" "$("$host" info /dev/fd/3 3<colour.ppm)" "/dev/fd/3: $info_line"
check "/dev/fd/3 pipe in" "$(cat colour.ppm | "$host" info /dev/fd/3 3<&0 0</dev/null)" \
    "/dev/fd/3: $info_line"

# A named pipe, as output and as input. The reader gets the whole image once;
# after a failed export it gets the end of an empty stream.
mkfifo pipe.ppm
cat pipe.ppm >from-pipe.out &
reader=$!
run convert colour.ppm pipe.ppm
wait "$reader"
check "fifo out status" "$status" 0
check "fifo out" "$(hex from-pipe.out)" "$want"
check "fifo out status line" "$err" "pipe.ppm: PPM P6 2 x 1"
make_file cut.ppm 'P6\n2 2\n255\n\001\002\003'
timeout 20 cat pipe.ppm >from-pipe.out &
reader=$!
run convert cut.ppm pipe.ppm
wait "$reader"
check "fifo failed reader ends" "$?" 0
check "fifo failed status" "$status" 1
check "fifo failed output" "$(wc -c <from-pipe.out)" 0
# Without a reader the failed export does not wait for one.
run convert cut.ppm pipe.ppm
check "fifo failed without reader" "$status" 1
cat colour.ppm >pipe.ppm &
run info pipe.ppm
wait
check "fifo in" "$out" "pipe.ppm: $info_line"
cat colour.ppm >pipe.ppm &
run convert pipe.ppm fifo-copy.ppm
wait
check "fifo in to file" "$(hex fifo-copy.ppm)" "$want"

# A device gets the image once the export succeeded, and stays a device.
run convert colour.ppm /dev/null
check "device status" "$status" 0
check "device stdout" "$out" ""
check "device stderr" "$err" "/dev/null: PPM P6 2 x 1"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
run view colour.ppm /dev/null
check "device view status" "$status" 0

finish
