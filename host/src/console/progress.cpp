/*
 * Redraws one line over itself with a carriage return and blanks it in the destructor, so that
 * later messages start on an empty row.
 */
#include "console/progress.h"

#include <io.h>

#include <cstdio>

#include "console/text.h"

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
    WriteErr("\r" + std::string(shownLength_, ' ') + "\r");
}

void Progress::Update(uint32_t done) {
    if (!terminal_) return;
    DWORD now = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps to 0.
    if (now - start_ < kQuietMilliseconds) return;
    // The last row passes the redraw limit, so a shown line reaches the full count.
    if (shownLength_ != 0 && now - shownAt_ < kRedrawMilliseconds && done != total_) return;
    shownAt_ = now;
    std::string line = label_ + ": " + std::to_string(done) + " of " + std::to_string(total_) +
                       " rows";
    WriteErr("\r" + line);
    // Counted in UTF-16 units, not bytes, so that é is blanked with one space.
    shownLength_ = Wide(line).size();
}
