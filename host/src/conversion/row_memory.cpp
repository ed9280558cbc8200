/*
 * Builds the message for a row whose buffer cannot be allocated.
 */
#include "conversion/row_memory.h"

std::string RowTooLarge(uint32_t width, uint64_t bytes) {
    return "a row of " + std::to_string(width) + " pixels needs " + std::to_string(bytes) +
           " bytes of memory here, more than the host can have";
}
