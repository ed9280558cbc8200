#include "harness/peer_path.h"

#include <cstdlib>

std::string PeerDirectory(const char* variable) {
    const char* directory = std::getenv(variable);
    return directory != nullptr ? directory : "";
}

std::string PeerPath(const std::string& directory, const std::string& name) {
    std::string path = directory + "/" + name;
#ifdef _WIN32
    if (path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
#endif
    return path;
}
