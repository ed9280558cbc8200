/*
 * Both writers share one helper, which flushes the C stream and then chooses by the handle between
 * the console call and WriteAll. The two converters are its counterpart for names and messages
 * that cross the Windows API.
 */
#include "console/text.h"

#include <cstdio>

namespace {

void WriteStandard(DWORD which, std::FILE* stream, const std::string& text) {
    // What a library printed through the C streams comes first.
    std::fflush(stream);
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, so its result makes the choice.
    if (GetConsoleMode(handle, &mode)) {
        std::wstring wide = Wide(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    WriteAll(handle, text.data(), text.size());
}

}  // namespace

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int size = static_cast<int>(utf8.size());
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminator is counted; the API fails on a length of 0, hence the early return.
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], length);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &utf8[0], length, nullptr, nullptr);
    }
    return utf8;
}

void WriteOut(const std::string& text) { WriteStandard(STD_OUTPUT_HANDLE, stdout, text); }

void WriteErr(const std::string& text) { WriteStandard(STD_ERROR_HANDLE, stderr, text); }

bool WriteAll(HANDLE handle, const void* bytes, size_t size) {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        // WriteFile takes a DWORD, so large sizes are split: 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        DWORD chunk = size < (1u << 20) ? static_cast<DWORD>(size) : (1u << 20);
        DWORD written = 0;
        // A write of 0 bytes counts as a failure, or the loop might never end. After a short write
        // the rest follows.
        if (!WriteFile(handle, next, chunk, &written, nullptr) || written == 0) return false;
        next += written;
        size -= written;
    }
    return true;
}
