// The PNG view of an image, for a person to look at.
#ifndef PNMHOST_PNG_VIEW_H
#define PNMHOST_PNG_VIEW_H

#include <string>
#include <vector>

#include "pixels.h"

// The image's colours as an 8-bit PNG: gray when every pixel shows as a gray
// level, RGB otherwise. False with a reason when it cannot.
bool EncodePng(const Image& image, const std::string& label, std::vector<unsigned char>& png,
               std::string& error);

#endif
