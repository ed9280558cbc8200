/*
 * Derives an output's name from its input's and remembers which input took each output name. It
 * works on the text of '/'-separated paths alone and never looks at the disk.
 */
#include "system/out_dir.h"

namespace {

size_t NameStart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string Lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    // A dot in a folder's name, or one that starts the file's name, begins no extension: "a.b/c"
    // and "dir/.pgm" both give "".
    if (dot == std::string::npos || dot <= NameStart(path)) return std::string();
    return Lowercase(path.substr(dot + 1));
}

std::string OutputInFolder(const std::string& folder, const std::string& input,
                           const std::string& extension) {
    std::string name = input.substr(NameStart(input));
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::string separator = !folder.empty() && folder.back() == '/' ? "" : "/";
    return folder + separator + name + "." + extension;
}

bool WrittenOutputs::Claim(const std::string& output, const std::string& input,
                           std::string& earlier) {
    // emplace leaves an existing entry as it is, so the first input keeps the output and is the
    // one `earlier` receives.
    auto claimed = outputs_.emplace(output, input);
    if (!claimed.second) earlier = claimed.first->second;
    return claimed.second;
}
