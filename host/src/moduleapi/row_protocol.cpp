/*
 * Compares the arguments of one row call with what the host expects and words the first mismatch
 * as an error text. CheckDelivery and CheckRequest share CheckCall and differ in the verb, and a
 * delivery must also bring a line buffer. Nothing here advances the due row; the caller passes it
 * in with each call.
 */
#include "moduleapi/row_protocol.h"

namespace {

std::string CheckCall(const RowCall& expected, const char* verb, LONG zero, LONG row, LONG width,
                      LONG one, LONG flags, LONG minusOne, LONG seven) {
    std::string call = std::string("the module ") + verb + " row " + std::to_string(row);
    // The second test catches a call after the last row: with height 3 and due 3, row 3 equals the
    // due row but is still refused.
    if (row != static_cast<LONG>(expected.due) || expected.due >= expected.height) {
        return call + " where row " + std::to_string(expected.due) + " of " +
               std::to_string(expected.height) + " was due";
    }
    if (width != static_cast<LONG>(expected.width)) {
        return call + " with width " + std::to_string(width);
    }
    // The flags depend on the row's place in the image, so they are worked out only after the row
    // has proved to be the due one and in range.
    LONG wantFlags = RowFlags(row, static_cast<LONG>(expected.height));
    if (flags != wantFlags) {
        return call + " with flags " + std::to_string(flags) + ", want " +
               std::to_string(wantFlags);
    }
    if (zero != 0 || one != 1 || minusOne != -1 || seven != 7) {
        // All four values go into the text, so one message shows which of them is off.
        return call + " with the constants " + std::to_string(zero) + ", " +
               std::to_string(one) + ", " + std::to_string(minusOne) + ", " +
               std::to_string(seven) + ", want 0, 1, -1, 7";
    }
    return std::string();
}

}  // namespace

std::string CheckDelivery(const RowCall& expected, bool needsBytes, LONG zero, LONG row,
                          LONG width, LONG one, const LineBufferRef* line, LONG flags,
                          LONG minusOne, LONG seven) {
    std::string error =
        CheckCall(expected, "delivered", zero, row, width, one, flags, minusOne, seven);
    // Looked at only when the call itself passed, so the earlier error is not overwritten. A null
    // row pointer is accepted when needsBytes is false, a null line in neither case.
    if (error.empty() && (line == nullptr || (line->row == nullptr && needsBytes))) {
        error = "the module delivered row " + std::to_string(row) + " without its bytes";
    }
    return error;
}

std::string CheckRequest(const RowCall& expected, LONG zero, LONG row, LONG width, LONG one,
                         LONG flags, LONG minusOne, LONG seven) {
    return CheckCall(expected, "asked for", zero, row, width, one, flags, minusOne, seven);
}
