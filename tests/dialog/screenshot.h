// Pictures of a window as it is drawn on the screen, for the documentation.
#ifndef K32PNM_TESTS_DIALOG_SCREENSHOT_H
#define K32PNM_TESTS_DIALOG_SCREENSHOT_H

#include <windows.h>

#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgb;  // top row first, three bytes per pixel
};

// The whole window, caption and frame included.
Picture CaptureWindow(HWND window);

// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);

#endif
