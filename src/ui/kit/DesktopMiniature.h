#pragma once

#include "core/Model.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

namespace zeb {

class PictureSurface;

// Lays `picture` out on `desktop`, a surface of sw x sh already showing the
// desktop colour, the way the desktop shows a wallpaper: stretched over it when
// `stretch` is not 0, else tiled from the top-left when `position` is not 0, else
// centred (offsets rounded half to even; a larger picture shows its middle).
void ComposeDesktop(PictureSurface& desktop, const PictureSurface& picture, int sw, int sh,
                    uint8_t position, uint8_t stretch);

// The whole desktop with this wallpaper, shrunk to `size`: drawn through the main
// window's work surfaces (picOffScr, picWallOffScr) for a screen of the host's
// size. A null image when the file cannot be loaded as a picture.
QImage DrawDesktopMiniature(const Wallpaper& wallpaper, QSize size);

} // namespace zeb
