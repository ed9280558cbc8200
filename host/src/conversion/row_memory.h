// Room for a row: an image's header may give rows wider than this 32-bit
// process can hold, and the host then says so in plain words, naming the size.
#ifndef PNMHOST_ROW_MEMORY_H
#define PNMHOST_ROW_MEMORY_H

#include <cstdint>
#include <new>
#include <string>
#include <vector>

std::string RowTooLarge(uint32_t width, uint64_t bytes);

// `count` items in `buffer` for a row of `width` pixels; false, with the
// reason in `error`, when the memory cannot be had.
template <typename Item>
bool MakeRoom(std::vector<Item>& buffer, uint64_t count, uint32_t width, std::string& error) {
    if (count <= buffer.max_size()) {
        try {
            buffer.resize(static_cast<size_t>(count));
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    error = RowTooLarge(width, count * sizeof(Item));
    return false;
}

#endif
