// Sequences of calls as a host makes them, on a small pool of files and
// records: scans, FileRead and FileWrite by any format, on records the scans
// made, records of the host's own of any size, and copies of either, with any
// call of the module failing or coming up short.
//
// The bytes, each missing one read as 0, are steps of an opcode and its
// arguments (see the step functions in sequence_check.cpp):
//   opcode % 4 = 0  scan:   format, file, record slot, injection
//                1  read:   format, record slot, file, injection, host stop
//                2  write:  format, record slot, file, injection, host stop, row seed
//                3  record: slot, size (two bytes), kind, kind's bytes
// An injection is one byte, and one more for the call's number and one for
// the shortfall where it needs them.
//
// After every step: one report for each failure and none for a success,
// nothing allocated or locked left behind, no display context live, and
// every record byte for byte as the host's model of it says; during a
// write's rows, the written record as the model says it stands then. A record that a
// format takes as its own (its signature, and a block that holds the whole
// record) is read by that format as exactly the rows it describes in the file
// (see described_rows.h), or fails cleanly; any other record is refused.
#ifndef K32PNM_FUZZ_SEQUENCE_CHECK_H
#define K32PNM_FUZZ_SEQUENCE_CHECK_H

#include <cstddef>
#include <cstdint>

// Aborts when the module breaks the contract.
void CheckSequence(const uint8_t* data, size_t size);

#endif
