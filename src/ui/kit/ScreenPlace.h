#pragma once

#include <QRect>

class QWidget;

namespace zeb {

// The primary screen in the windows' logical pixels: the host's screen size,
// which is in device pixels, over the scale factor, at the screen's own place
// among the monitors.
QRect PrimaryScreenRect();

// Where a window of `outer` size (frame included) sits centred on the primary screen.
QPoint CentredOnPrimaryScreen(QSize outer);

// The monitor a window shows on, in logical pixels; the primary screen's
// rectangle when it shows on none yet.
QRect ScreenRectOf(const QWidget* window);

} // namespace zeb
