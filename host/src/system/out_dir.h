// Many inputs, one folder of outputs: `convert IN... --out-dir DIR` and
// `view IN... --out-dir DIR`. Plain text, free of Win32.
#ifndef PNMHOST_OUT_DIR_H
#define PNMHOST_OUT_DIR_H

#include <map>
#include <string>

// "DIR/photo.pgm" for "some/where/photo.ppm" and "pgm".
std::string OutputInFolder(const std::string& folder, const std::string& input,
                           const std::string& extension);

// ".PGM" of "dir/out.PGM" as "pgm"; "" without one.
std::string Extension(const std::string& path);

std::string Lowercase(std::string text);

// The outputs one command has written, so that no input's output replaces
// another's.
class WrittenOutputs {
public:
    // False, with the input that made it, when the output was written already.
    bool Claim(const std::string& output, const std::string& input, std::string& earlier);

private:
    std::map<std::string, std::string> outputs_;  // output, input
};

#endif
