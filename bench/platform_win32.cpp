// Windows: the host's HFILE calls, the same ones the module makes.
#include "platform.h"

namespace bench {

HFILE OpenForRead(const std::string& path) { return _lopen(path.c_str(), OF_READ); }

HFILE CreateForWrite(const std::string& path) { return _lcreat(path.c_str(), 0); }

void CloseFile(HFILE file) { _lclose(file); }

long ReadOnce(HFILE file, void* buffer, size_t bytes) {
    UINT count = _lread(file, buffer, static_cast<UINT>(bytes));
    return count == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(count);
}

bool SeekTo(HFILE file, long offset) { return _llseek(file, offset, FILE_BEGIN) == offset; }

long WriteOnce(HFILE file, const void* buffer, size_t bytes) {
    UINT count = _lwrite(file, static_cast<LPCCH>(buffer), static_cast<UINT>(bytes));
    return count == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(count);
}

// The figure the targets name is the native one; under Wine a process's
// memory is Wine's as much as the module's.
bool ResidentGrowthKiB(const std::function<bool()>&, long&) { return false; }

bool TimeProcess(const std::vector<std::string>&, double&, std::string&) { return false; }

bool RunSelfForNumber(const std::vector<std::string>&, long&) { return false; }

}  // namespace bench
