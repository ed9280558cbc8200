// The profile functions on a small ini file of "[section]" lines and
// "key=value" entries. Names compare without regard to case; spaces around
// names and values do not count. A write changes or adds only the one line it
// concerns, so every other byte of the file stays as it was.
#include <windows.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kNone = std::string::npos;
constexpr const char* kLineEnd = "\r\n";  // what Windows writes

std::mutex profileMutex;

// The file's lines, each with its own line end; none for a missing file.
std::vector<std::string> ReadLines(const char* path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!in.eof()) line += '\n';
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == kNone) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameName(const std::string& name, const char* wanted) {
    return strcasecmp(name.c_str(), wanted) == 0;
}

bool IsSection(const std::string& line, std::string* name) {
    std::string text = Trim(line);
    if (text.empty() || text[0] != '[') return false;
    size_t close = text.find(']');
    *name = Trim(text.substr(1, close == kNone ? kNone : close - 1));
    return true;
}

bool IsEntry(const std::string& line, std::string* key, std::string* value) {
    size_t equals = line.find('=');
    if (equals == kNone) return false;
    *key = Trim(line.substr(0, equals));
    *value = Trim(line.substr(equals + 1));
    return true;
}

// Where a key is, or would go: the first section of the name, its first entry
// of the key, and the line after the section's last entry.
struct Place {
    size_t section = kNone;
    size_t entry = kNone;
    size_t insertAt = kNone;
};

Place Locate(const std::vector<std::string>& lines, const char* section, const char* key) {
    Place place;
    std::string name;
    std::string value;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSection(lines[i], &name)) {
            if (place.section != kNone) break;
            if (SameName(name, section)) {
                place.section = i;
                place.insertAt = i + 1;
            }
            continue;
        }
        if (place.section == kNone || !IsEntry(lines[i], &name, &value)) continue;
        place.insertAt = i + 1;
        if (place.entry == kNone && SameName(name, key)) place.entry = i;
    }
    return place;
}

}  // namespace

// The lists of names that a null section or key asks for on Windows are not
// needed by the module; they come back empty.
extern "C" DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out,
                                          DWORD size, LPCSTR path) {
    if (out == nullptr || size == 0) return 0;
    std::string value;
    if (section != nullptr && key != nullptr && path != nullptr) {
        if (fallback != nullptr) value = fallback;
        std::lock_guard<std::mutex> guard(profileMutex);
        std::vector<std::string> lines = ReadLines(path);
        Place place = Locate(lines, section, key);
        std::string name;
        if (place.entry != kNone) IsEntry(lines[place.entry], &name, &value);
    }
    size_t length = std::min<size_t>(value.size(), size - 1);
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return static_cast<DWORD>(length);
}

// As Windows: an optional sign and the leading decimal digits, wrapping in 32
// bits; a value that does not start with a digit is 0, a missing or empty one
// gives the fallback.
extern "C" UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int fallback, LPCSTR path) {
    char text[32];
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, path) == 0) {
        return static_cast<UINT>(fallback);
    }
    const char* digit = text;
    bool negative = *digit == '-';
    if (*digit == '-' || *digit == '+') ++digit;
    UINT value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*digit)); ++digit) {
        value = value * 10 + static_cast<UINT>(*digit - '0');
    }
    return negative ? 0u - value : value;
}

// Replaces the value of an existing key, adds a missing key after its
// section's last entry and a missing section at the end of the file. Deleting
// (a null key or value) is not needed by the module and fails.
extern "C" BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
    if (section == nullptr || key == nullptr || value == nullptr || path == nullptr) return FALSE;
    std::lock_guard<std::mutex> guard(profileMutex);
    std::vector<std::string> lines = ReadLines(path);
    Place place = Locate(lines, section, key);
    if (place.entry != kNone) {
        std::string& line = lines[place.entry];
        std::string lineEnd = line.substr(line.find_last_not_of("\r\n") + 1);
        line = line.substr(0, line.find('=') + 1) + value + lineEnd;
    } else {
        if (!lines.empty() && lines.back().back() != '\n') lines.back() += kLineEnd;
        std::string entry = std::string(key) + "=" + value + kLineEnd;
        if (place.section == kNone) {
            lines.push_back(std::string("[") + section + "]" + kLineEnd);
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.insertAt), entry);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line;
    out.close();
    return out.fail() ? FALSE : TRUE;
}
