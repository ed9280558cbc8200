#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

// wsprintfA never writes more than this, terminator included.
constexpr int kOutputLimit = 1024;

}  // namespace

// Returns the characters stored, without the terminator; longer output is cut.
extern "C" int wsprintfA(LPSTR out, LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(out, kOutputLimit, format, arguments);
    va_end(arguments);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    return length < kOutputLimit ? length : kOutputLimit - 1;
}
