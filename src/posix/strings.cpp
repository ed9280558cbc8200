// String resources of the native build: the same ids and texts as the .rc file.
#include <windows.h>

#include <cstring>

#include "resource_ids.h"

namespace {

struct StringResource {
    UINT id;
    const char* text;
};

constexpr StringResource kStrings[] = {
    {IDS_PBM_SHORT, TEXT_PBM_SHORT}, {IDS_PBM_LONG, TEXT_PBM_LONG},
    {IDS_PGM_SHORT, TEXT_PGM_SHORT}, {IDS_PGM_LONG, TEXT_PGM_LONG},
    {IDS_PPM_SHORT, TEXT_PPM_SHORT}, {IDS_PPM_LONG, TEXT_PPM_LONG},
};

}  // namespace

// As on Windows: copies at most size - 1 characters and terminates; 0 when the
// string does not exist.
extern "C" int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    for (const StringResource& entry : kStrings) {
        if (entry.id != id) continue;
        size_t length = std::strlen(entry.text);
        if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
        std::memcpy(buffer, entry.text, length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    }
    buffer[0] = '\0';
    return 0;
}
