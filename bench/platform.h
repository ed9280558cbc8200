// What the benchmark needs from the system beyond the standard library: the
// host's file handles and one system call per read or write, and the growth
// of resident memory during one operation.
#ifndef K32PNM_BENCH_PLATFORM_H
#define K32PNM_BENCH_PLATFORM_H

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// HFILE_ERROR when the file cannot be opened or made.
HFILE OpenForRead(const std::string& path);
HFILE CreateForWrite(const std::string& path);
void CloseFile(HFILE file);

// One system read or write: the count transferred, or -1.
long ReadOnce(HFILE file, void* buffer, size_t bytes);
// Moves to `offset` from the start; false when it cannot.
bool SeekTo(HFILE file, long offset);
long WriteOnce(HFILE file, const void* buffer, size_t bytes);

// Runs `operation` and gives how far the process's resident memory rose
// above what it had when the operation began, at its peak, in KiB. False
// where the build cannot measure it, or when the operation fails.
bool ResidentGrowthKiB(const std::function<bool()>& operation, long& kib);

// Runs `command` (a program and its arguments, found on PATH) as a process of
// its own and gives its wall-clock seconds from start to end and what it
// printed on standard output (its standard error is thrown away). False where
// the build cannot, or when it does not exit with 0.
bool TimeProcess(const std::vector<std::string>& command, double& seconds, std::string& output);

// Runs this program again with `arguments` and reads the number it prints.
// False where the build cannot, or when the run fails.
bool RunSelfForNumber(const std::vector<std::string>& arguments, long& number);

}  // namespace bench

#endif
