// A progress line on standard error for imports and exports that take a
// while: rows done of the image's height, on a terminal only.
#ifndef PNMHOST_PROGRESS_H
#define PNMHOST_PROGRESS_H

#include <windows.h>

#include <cstdint>
#include <string>

class Progress {
public:
    Progress(const char* action, const std::string& subject, uint32_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(uint32_t done);

private:
    std::string label_;
    uint32_t total_;
    bool terminal_;
    DWORD start_;
    DWORD shownAt_ = 0;
    size_t shownLength_ = 0;
};

#endif
