// Temporary files of both builds: the absent file.
#include <cstdio>

#include "harness/harness.h"

TempFile::TempFile(AbsentFile) : TempFile() { std::remove(path_.c_str()); }

TempFile FileOrAbsent(const char* bytes) {
    if (bytes == nullptr) return TempFile(AbsentFile{});
    return TempFile(bytes);
}
