/*
 * Copies a window from the screen into a tightly packed RGB buffer and writes such a buffer to a
 * PNG file. The PNG writer's implementation is compiled into this source, so no other source in
 * the program may define the same macro.
 */
#include "dialog/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

Picture CaptureWindow(HWND window) {
    Picture picture;
    RECT rect;
    GetWindowRect(window, &rect);
    picture.width = rect.right - rect.left;
    picture.height = rect.bottom - rect.top;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // Row y then starts at y * stride, with no need to flip the picture.
    info.bmiHeader.biHeight = -picture.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC windowDc = GetWindowDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, picture.width, picture.height, windowDc, 0, 0, SRCCOPY);
    // GDI may batch drawing calls, so the copy has to be completed before the bits are read
    // directly.
    GdiFlush();

    // DIB rows are padded to four bytes and hold blue, green, red.
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~static_cast<size_t>(3);
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    const BYTE* source = static_cast<const BYTE*>(bits);
    // Source rows advance by stride, output rows by width * 3: a width of 5 needs 15 bytes, but
    // the stride is 16.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const BYTE* pixel = source + y * stride + x * 3;
            BYTE* out = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
        }
    }
    // A bitmap has to be deselected before it is deleted, and its bits go with it, so this follows
    // the copying.
    SelectObject(memoryDc, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return picture;
}

bool WritePng(const std::string& path, const Picture& picture) {
    // The last argument is the row length in bytes, without padding.
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}
