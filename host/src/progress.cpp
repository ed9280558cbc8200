#include "progress.h"

#include <io.h>

#include <cstdio>

namespace {

// Short jobs show nothing; a shown line is redrawn a few times a second.
constexpr DWORD kQuietMilliseconds = 300;
constexpr DWORD kRedrawMilliseconds = 100;

}  // namespace

Progress::Progress(const char* action, const std::string& subject, uint32_t total)
    : label_(std::string(action) + " " + subject),
      total_(total),
      terminal_(_isatty(_fileno(stderr)) != 0),
      start_(GetTickCount()) {}

Progress::~Progress() {
    if (shownLength_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(shownLength_), "");
    std::fflush(stderr);
}

void Progress::Update(uint32_t done) {
    if (!terminal_) return;
    DWORD now = GetTickCount();
    if (now - start_ < kQuietMilliseconds) return;
    if (shownLength_ != 0 && now - shownAt_ < kRedrawMilliseconds && done != total_) return;
    shownAt_ = now;
    int length = std::fprintf(stderr, "\r%s: %lu of %lu rows", label_.c_str(),
                              static_cast<unsigned long>(done), static_cast<unsigned long>(total_));
    if (length > 0) shownLength_ = static_cast<size_t>(length);
    std::fflush(stderr);
}
