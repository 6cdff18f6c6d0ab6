#pragma once

#include <QRect>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display

namespace zeb {

// The monitors of the default screen as rectangles of its root window: RandR 1.5
// monitors, else Xinerama screens, else the whole root. Never empty when the
// root has a size.
std::vector<QRect> ReadMonitors(_XDisplay* display);

// The names of every RandR output of the default screen ("HDMI-1", "screen"),
// connected or not, in the server's order; empty without RandR.
std::vector<std::string> ReadOutputNames(_XDisplay* display);

// How many workspaces the window manager keeps (_NET_NUMBER_OF_DESKTOPS); 1
// when it says nothing.
int ReadWorkspaceCount(_XDisplay* display);

} // namespace zeb
