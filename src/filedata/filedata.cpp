#include "filedata/filedata.h"

namespace filedata {

bool LockedRecord::Resize(uint32_t newSize) {
    GlobalUnlock(handle_);
    data_ = nullptr;
    size_ = 0;
    HGLOBAL resized = GlobalReAlloc(handle_, newSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (resized == nullptr) return false;
    // Movable blocks keep their handle; the returned one is used for the rest of the call.
    handle_ = resized;
    data_ = static_cast<BYTE*>(GlobalLock(handle_));
    if (data_ == nullptr) return false;
    size_ = newSize;
    return true;
}

bool LockedRecord::CutAndRelease(uint32_t newSize) {
    HGLOBAL resized = GlobalReAlloc(handle_, newSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (resized == nullptr) return false;
    // The block may have moved: the old pointer is not used again.
    handle_ = resized;
    data_ = nullptr;
    size_ = newSize;
    GlobalUnlock(handle_);
    return true;
}

}  // namespace filedata
