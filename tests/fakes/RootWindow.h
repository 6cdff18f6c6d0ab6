#pragma once

// Xlib's macros (None, Bool, Status) break other headers: include this one last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>
#include <memory>

// Reading the screen back the way a user sees it, through a connection of the
// test's own. Header-only: only the groups that link Xlib include it.
namespace zeb::test {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// What RootPixel gives when the pixel cannot be read: no 24-bit colour matches it.
constexpr uint32_t kUnreadPixel = 0xdeadbeef;

// The root window's pixel at x,y as 0xRRGGBB.
inline uint32_t RootPixel(Display* d, int x, int y) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return kUnreadPixel;
    const uint32_t value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return value;
}

} // namespace zeb::test
