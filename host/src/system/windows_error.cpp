/*
 * Puts a Windows error code into words by joining a short phrase from a table, the system's own
 * message and the number. Whatever is lacking is left out, so that the number at least always
 * appears.
 */
#include "system/windows_error.h"

#include "console/text.h"

namespace {

struct Phrase {
    DWORD code;
    const char* text;
};

constexpr Phrase kPhrases[] = {
    {ERROR_FILE_NOT_FOUND, "file not found"},
    {ERROR_PATH_NOT_FOUND, "folder not found"},
    {ERROR_ACCESS_DENIED, "access denied"},
    {ERROR_SHARING_VIOLATION, "the file is in use"},
    {ERROR_DISK_FULL, "the disk is full"},
    {ERROR_HANDLE_DISK_FULL, "the disk is full"},
    {ERROR_INVALID_NAME, "not a valid file name"},
    {ERROR_DIRECTORY, "not a folder"},
    {ERROR_BROKEN_PIPE, "the reader closed the pipe"},
    {ERROR_NO_DATA, "the reader closed the pipe"},
};

std::string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to memory of its own, hence the cast of
    // the pointer's address and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 alone,
    // as no arguments are given for them.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                  nullptr);
    std::wstring message(buffer != nullptr ? buffer : L"", length);
    if (buffer != nullptr) LocalFree(buffer);
    // System messages end in a line break, which would split the brackets they are put in.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ')) {
        message.pop_back();
    }
    return Utf8(message);
}

}  // namespace

std::string WindowsErrorText(DWORD code) {
    std::string system = SystemMessage(code);
    std::string number = "Windows error " + std::to_string(code);
    std::string detail = system.empty() ? number : number + ": " + system;
    for (const Phrase& phrase : kPhrases) {
        if (phrase.code == code) return std::string(phrase.text) + " (" + detail + ")";
    }
    return system.empty() ? number : system + " (" + number + ")";
}
