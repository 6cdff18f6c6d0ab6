#pragma once

#include <QIcon>

namespace zeb {

// Zebrine's own icon, built into the program, for the windows and the tray.
QIcon AppIcon();

} // namespace zeb
