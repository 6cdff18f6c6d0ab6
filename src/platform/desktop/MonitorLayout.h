#pragma once

#include <QRect>
#include <vector>

struct _XDisplay; // Xlib's Display

namespace zeb {

// The monitors of the default screen as rectangles of its root window: RandR 1.5
// monitors, else Xinerama screens, else the whole root. Never empty when the
// root has a size.
std::vector<QRect> ReadMonitors(_XDisplay* display);

} // namespace zeb
