// Text in and out of the host: UTF-8 inside, UTF-16 at the Windows API.
// Standard output and error get UTF-16 when they are consoles and the UTF-8
// bytes when they are pipes or files, so names print as they were typed.
#ifndef PNMHOST_TEXT_H
#define PNMHOST_TEXT_H

#include <windows.h>

#include <cstddef>
#include <string>

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

void WriteOut(const std::string& text);
void WriteErr(const std::string& text);

// All of `size` bytes to a handle; false when any write fails.
bool WriteAll(HANDLE handle, const void* bytes, size_t size);

#endif
