// The PNG view of an image, for a person to look at.
#ifndef PNMHOST_PNG_VIEW_H
#define PNMHOST_PNG_VIEW_H

#include <string>

#include "pixels.h"

// Writes the image's colours as an 8-bit RGB PNG; false with a reason when it cannot.
bool WritePng(const Image& image, const std::string& path, std::string& error);

#endif
