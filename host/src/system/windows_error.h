// Windows error codes in words: the host's short phrase where it has one,
// then the system's message and the code, for those who want them.
#ifndef PNMHOST_WINDOWS_ERROR_H
#define PNMHOST_WINDOWS_ERROR_H

#include <windows.h>

#include <string>

// "folder not found (Windows error 3: The system cannot find the path specified.)"
std::string WindowsErrorText(DWORD code);

#endif
