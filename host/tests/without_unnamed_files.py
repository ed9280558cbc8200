#!/usr/bin/env python3
# Runs a command as on a file system that has no files without a name: the
# kernel answers O_TMPFILE with EOPNOTSUPP to it and its children (a seccomp
# filter on the i386 calls open and openat, which Wine's programs make).
#   without_unnamed_files.py COMMAND...
import ctypes
import os
import signal
import struct
import sys

AUDIT_ARCH_I386 = 0x40000003
UNNAMED_FILE = 0o20000000  # O_TMPFILE's own bit
OPEN, OPENAT = 5, 295
ALLOW = 0x7FFF0000
REFUSE = 0x00050000 | 95  # SECCOMP_RET_ERRNO, EOPNOTSUPP
LOAD, JUMP, JUMP_EQUAL, JUMP_SET, RETURN = 0x20, 0x05, 0x15, 0x45, 0x06


def op(code, if_true, if_false, k):
    return struct.pack("HBBI", code, if_true, if_false, k)


# seccomp_data: the call number at 0, the architecture at 4, the arguments'
# low halves at 16 + 8 * i.
program = b"".join([
    op(LOAD, 0, 0, 4),
    op(JUMP_EQUAL, 0, 7, AUDIT_ARCH_I386),
    op(LOAD, 0, 0, 0),
    op(JUMP_EQUAL, 0, 2, OPEN),
    op(LOAD, 0, 0, 16 + 8 * 1),
    op(JUMP, 0, 0, 2),
    op(JUMP_EQUAL, 0, 2, OPENAT),
    op(LOAD, 0, 0, 16 + 8 * 2),
    op(JUMP_SET, 1, 0, UNNAMED_FILE),
    op(RETURN, 0, 0, ALLOW),
    op(RETURN, 0, 0, REFUSE),
])


class Program(ctypes.Structure):
    _fields_ = [("length", ctypes.c_ushort), ("filter", ctypes.c_char_p)]


libc = ctypes.CDLL(None, use_errno=True)
PR_SET_NO_NEW_PRIVS, PR_SET_SECCOMP, SECCOMP_MODE_FILTER = 38, 22, 2
filter_program = Program(len(program) // 8, program)
if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 or \
        libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.byref(filter_program), 0, 0) != 0:
    sys.exit("without_unnamed_files: no seccomp filter: " + os.strerror(ctypes.get_errno()))
# Python ignores SIGPIPE, which the command would inherit.
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])
