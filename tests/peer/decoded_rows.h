// Comparing an import with a peer's decoding of the same file: the rows the
// host received, joined, against the expected bytes.
#ifndef K32PNM_TESTS_PEER_DECODED_ROWS_H
#define K32PNM_TESTS_PEER_DECODED_ROWS_H

#include <string>
#include <vector>

#include "harness/harness.h"

// The format whose scan the magic "P1" ... "P6" names.
inline bool FormatOfMagic(const std::string& file, FormatId* format) {
    if (file.size() < 2 || file[0] != 'P' || file[1] < '1' || file[1] > '6') return false;
    static const FormatId kOfDigit[] = {FMT_PBM, FMT_PGM, FMT_PPM, FMT_PBM, FMT_PGM, FMT_PPM};
    *format = kOfDigit[file[1] - '1'];
    return true;
}

inline std::string JoinedRows(const std::vector<DeliveredRow>& rows) {
    std::string joined;
    for (const DeliveredRow& row : rows) joined.append(row.bytes.begin(), row.bytes.end());
    return joined;
}

// Empty when equal; else where the rows part, for the failure message.
inline std::string RowDifference(const std::string& have, const std::string& want,
                                 size_t rowBytes) {
    if (have.size() != want.size())
        return "have " + std::to_string(have.size()) + " row bytes, want " +
               std::to_string(want.size());
    for (size_t i = 0; i < have.size(); ++i) {
        if (have[i] == want[i]) continue;
        return "row " + std::to_string(rowBytes ? i / rowBytes : 0) + " byte " +
               std::to_string(rowBytes ? i % rowBytes : i) + ": have " +
               std::to_string(static_cast<BYTE>(have[i])) + ", want " +
               std::to_string(static_cast<BYTE>(want[i]));
    }
    return "";
}

inline size_t RowBytes(const std::vector<DeliveredRow>& rows) {
    return rows.empty() ? 0 : rows[0].bytes.size();
}

#endif
