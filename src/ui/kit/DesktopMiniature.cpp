#include "ui/kit/DesktopMiniature.h"

#include "platform/PictureSurface.h"
#include "platform/Services.h"
#include "platform/picture/ImageSurface.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace zeb {
namespace {

int CentreOffset(int screen, int picture) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int(std::nearbyint((double(screen) - double(picture)) / 2.0));
}

int CeilDiv(qint64 a, qint64 b) {
    return int((a + b - 1) / b);
}

} // namespace

void ComposeDesktop(PictureSurface& desktop, const PictureSurface& picture, int sw, int sh,
                    uint8_t position, uint8_t stretch) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    if (stretch != 0) {
        desktop.stretchBlt(0, 0, sw, sh, picture, 0, 0, w, h);
    } else if (position != 0) {
        // One copy at the top-left, then the drawn part doubled rightwards and
        // downwards: the same pixels as a copy at every multiple of the picture's
        // size, without a copy call per tile for tiny pictures.
        desktop.bitBlt(0, 0, w, h, picture, 0, 0);
        for (int done = w; done < sw; done *= 2)
            desktop.bitBlt(done, 0, std::min(done, sw - done), h, desktop, 0, 0);
        for (int done = h; done < sh; done *= 2)
            desktop.bitBlt(0, done, sw, std::min(done, sh - done), desktop, 0, 0);
    } else {
        desktop.bitBlt(CentreOffset(sw, w), CentreOffset(sh, h), w, h, picture, 0, 0);
    }
}

QImage DrawDesktopMiniature(const Wallpaper& wallpaper, QSize size) {
    const std::string& path = wallpaper.file;
    const uint8_t stretch = wallpaper.options.Stretch;
    PictureSurface* offScr = host().picOffScr;
    PictureSurface* wallOffScr = host().picWallOffScr;
    const auto* wallImage = dynamic_cast<const ImageSurface*>(wallOffScr);
    if (!offScr || !wallImage || !host().screen || size.isEmpty())
        return {};
    const PixelSize screen = host().screen->screenSize();
    if (screen.width <= 0 || screen.height <= 0)
        return {};

    offScr->clear();
    wallOffScr->clear();

    // The miniature has about one pixel for every screen/size pixels of the
    // desktop, so a photograph is decoded only as finely as that needs (a JPEG
    // at 1/8 of its size, say) and laid out on a desktop scaled by the same
    // factor. At full size this is exactly the screen-sized composition.
    int fitWidth = size.width();
    int fitHeight = size.height();
    QSize full;
    if (stretch == 0) {
        full = QImageReader(QString::fromStdString(path)).size();
        if (full.isValid()) {
            fitWidth = CeilDiv(qint64(full.width()) * size.width(), screen.width);
            fitHeight = CeilDiv(qint64(full.height()) * size.height(), screen.height);
        } else {
            fitWidth = fitHeight = 0;
        }
    }
    if (!offScr->loadPicture(path, fitWidth, fitHeight))
        return {};

    int sw = size.width();
    int sh = size.height();
    if (stretch == 0) {
        sw = screen.width;
        sh = screen.height;
        if (full.isValid() && offScr->width() != full.width()) {
            sw = std::max(1, int(std::lround(double(sw) * offScr->width() / full.width())));
            sh = std::max(1, int(std::lround(double(sh) * offScr->height() / full.height())));
        }
    }
    wallOffScr->move(0, 0);
    wallOffScr->resize(sw, sh);
    ComposeDesktop(*wallOffScr, *offScr, sw, sh, wallpaper.position, stretch);

    const QImage desktop = wallImage->image();
    if (desktop.size() == size)
        return desktop;
    return desktop.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace zeb
