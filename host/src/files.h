// The files that commands read and write, by the names typed; "-" stands for
// standard input or output. The module seeks, so standard input is first
// copied to a temporary file. An output is written to a temporary file beside
// its target and takes the target's place only once it is complete, so a
// failed write keeps the old file; standard output gets the bytes then too.
// Devices and pipes named as outputs are written directly.
#ifndef PNMHOST_FILES_H
#define PNMHOST_FILES_H

#include <windows.h>

#include <string>

#include "failure.h"

constexpr const char* kStandardStream = "-";

// The file open for reading, as an HFILE for the module (a Win32 handle).
bool OpenInput(const std::string& path, HFILE& file, Failure& failure);

struct OutputFile {
    std::string path;      // as typed
    std::wstring target;   // the file replaced at the end; empty for the others
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool toStandardOutput = false;
    bool stream = false;  // standard output, a pipe or a device: no place for status lines

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // discards what was not committed

    HFILE Hfile() const { return static_cast<HFILE>(reinterpret_cast<INT_PTR>(handle)); }
};

// Creates the temporary file, or opens the device. An output that is the
// command's input file itself is committed only after the input is closed.
bool CreateOutput(const std::string& path, OutputFile& output, Failure& failure);

// The finished output takes the target's place, or goes to standard output.
bool CommitOutput(OutputFile& output, Failure& failure);

// Closes and deletes the temporary file; a device keeps what it got.
void DiscardOutput(OutputFile& output);

// True when an output of this name is standard output.
inline bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

#endif
