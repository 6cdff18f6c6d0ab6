#pragma once

#include <memory>

struct _XDisplay; // Xlib's Display

namespace zeb {

// Owns a connection to the X server; needs no Xlib header, so a class that Qt's
// headers also see may hold one.
struct DisplayCloser {
    void operator()(_XDisplay* d) const;
};
using DisplayPtr = std::unique_ptr<_XDisplay, DisplayCloser>;

} // namespace zeb
