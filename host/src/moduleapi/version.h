// Versions for --version: the module's from its version record, read from
// the file, and the host's own.
#ifndef PNMHOST_VERSION_H
#define PNMHOST_VERSION_H

#include <string>

// "7.0.0.0" from the file's fixed version record; false with a reason.
bool FileVersion(const std::string& path, std::string& version, std::string& error);

// The host's version, set by the build.
const char* HostVersion();

#endif
