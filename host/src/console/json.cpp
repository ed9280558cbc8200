/*
 * Builds JSON text by appending to strings. JsonObject escapes its keys through JsonString but
 * inserts the values untouched, so a text value has to go through JsonString first. SequenceLength
 * decides which bytes from 0x80 up are copied as they are.
 */
#include "console/json.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at `i`, or 0 when the byte starts none.
size_t SequenceLength(const std::string& text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // Continuation bytes, 0xc0 and 0xc1 give 0. Leads from 0xf5 up fall into the branch for 3,
    // which is why the next line rejects them by value.
    size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (lead >= 0xf5 || length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    }
    // This byte exists, since length is at least 2 here and the end of the text was checked above.
    unsigned char second = static_cast<unsigned char>(text[i + 1]);
    // Overlong forms, surrogates and code points above U+10FFFF.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = SequenceLength(text, i);
            if (length == 0) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
                json += escaped;
            } else {
                json += text.substr(i, length);
                // The loop's own ++i steps over the last byte of the sequence.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\b': json += "\\b"; break;
            case '\f': json += "\\f"; break;
            case '\n': json += "\\n"; break;
            case '\r': json += "\\r"; break;
            case '\t': json += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += static_cast<char>(c);
                }
        }
    }
    return json + "\"";
}

std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string json = "{";
    for (const auto& member : members) {
        // A size above 1 means that a member already follows the brace.
        if (json.size() > 1) json += ", ";
        json += JsonString(member.first) + ": " + member.second;
    }
    return json + "}";
}
