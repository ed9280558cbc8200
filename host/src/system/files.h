// The files that commands read and write, by the Unix names typed. "-" stands
// for standard input or output, and so do the names of the caller's own
// descriptors: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N and
// /proc/self/fd/N. The module seeks, so an input that is no plain file (a
// descriptor, a pipe, a device) is first copied to a temporary file. An output
// file is written to a temporary file beside it, without a name where the
// file system allows, which takes its place only once complete, with the
// replaced file's permission bits, ACL and extended attributes, owner and
// group where the user may keep them; a failed write keeps the old file. Outputs
// that are no plain file (descriptors, pipes, devices) get the whole image
// once the export has succeeded.
#ifndef PNMHOST_FILES_H
#define PNMHOST_FILES_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "console/failure.h"

constexpr const char* kStandardStream = "-";

// The file open for reading, as an HFILE for the module (a Win32 handle).
bool OpenInput(const std::string& path, HFILE& file, Failure& failure);

struct OutputFile {
    std::string path;       // as typed
    std::string target;     // the file replaced at the end; empty for a stream
    std::string temporary;  // beside the target; a stream's has no name
    bool unnamed = false;   // the temporary file gets its name at the commit
    int removal = -1;       // its slot among the files an ending removes
    int fd = -1;            // the temporary file
    HANDLE handle = INVALID_HANDLE_VALUE;  // the same, for the module and the writers
    bool stream = false;    // no plain file: no place for status lines
    int descriptor = -1;    // the caller's descriptor a stream goes to, or -1 for a device
    bool replaces = false;  // the target exists, and its mode, owner and group go over
    bool finished = false;  // committed or discarded
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // discards what was not committed

    HFILE Hfile() const { return static_cast<HFILE>(reinterpret_cast<INT_PTR>(handle)); }
};

// Creates the temporary file. A read-only target, and one whose extended
// attributes cannot all go over, are refused unless `force`.
// An output that is the command's input file itself is committed only after
// the input is closed.
bool CreateOutput(const std::string& path, bool force, OutputFile& output, Failure& failure);

// The finished output takes the target's place, or goes to its stream.
bool CommitOutput(OutputFile& output, Failure& failure);

// Closes and deletes the temporary file; the target is left as it was. A
// named pipe's reader gets the end of an empty stream.
void DiscardOutput(OutputFile& output);

// A command's status line about an output: on standard output, or beside a
// stream on standard error (on standard output when the stream is standard error).
void WriteStatus(const OutputFile& output, const std::string& line);

// Which file a name leads to, so that two spellings of one file are seen as one.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

// The plain file a name leads to: the caller's descriptor for "-" (standard
// input for an input, standard output for an output) and for the descriptor
// names, the file behind every link for other names. False when it leads to
// no plain file (nothing, a folder, a pipe, a device).
bool PlainFileIdentity(const std::string& path, bool input, FileIdentity& identity);

// The first bytes of a plain file, read without moving any offset; "" for
// anything else.
std::string PlainFileStart(const std::string& path, uint32_t count);

// True when an output of this name is no plain file: "-", a descriptor, a
// pipe or a device.
bool IsStream(const std::string& path);

// True when the name is a folder.
bool IsFolder(const std::string& path);

// True when an output of this name is standard output.
inline bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

#endif
