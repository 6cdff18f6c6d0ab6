#include "platform/desktop/GnomeBackend.h"

#include "platform/Services.h"
#include "platform/desktop/DesktopTools.h"
#include "platform/picture/SavedBitmap.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace zeb {

namespace {
const char* const kGnomeSchema = "org.gnome.desktop.background";

// The part of the picture a screen shows, and the whole picture's size: from the
// pixels this process kept when it wrote the bitmap, so a big picture is neither
// read back nor held whole, else from the file.
QImage ShownPart(const WallpaperRequest& request, QSize screen, QSize& whole) {
    const WallpaperPlacement placement = request.placement == WallpaperPlacement::Tile
                                             ? WallpaperPlacement::Tile
                                             : WallpaperPlacement::Center;
    const auto regionOf = [&](QSize picture) {
        return ToRect(ShownRegion(placement, ToPixelSize(screen), ToPixelSize(picture)));
    };
    if (const KeptPixels& kept = request.pixels) {
        whole = kept->size();
        const QRect region = regionOf(whole);
        if (const SavedBitmap::Part* part = kept->partHolding(region)) {
            return QRect(part->origin, part->pixels.size()) == region
                       ? part->pixels
                       : part->pixels.copy(region.translated(-part->origin));
        }
    }
    const QImage picture(QString::fromStdString(request.file));
    whole = picture.size();
    return picture.isNull() ? picture : picture.copy(regionOf(whole));
}

// Written over this change's own copy, which GNOME has not been shown yet;
// renamed into place whole, so a failed write leaves the picture as it was.
bool WriteOver(const QImage& image, const std::string& target) {
    const QString file = QString::fromStdString(target);
    const QString partial = file + QStringLiteral(".part");
    if (!image.save(partial, "BMP") ||
        std::rename(partial.toLocal8Bit().constData(), file.toLocal8Bit().constData()) != 0) {
        std::remove(partial.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// GNOME Shell lays its tiles out from the middle of the screen (and was seen to
// scale a small tile up to the whole screen) and leaves black, not the desktop
// colour, around a centred picture. So the screen is composed here, tiled from
// the top-left or centred over the desktop colour. GNOME zooms it to its screen:
// on this screen that leaves it as it is, and on a screen of another size (this
// session's or the next, with the program not running) it keeps its
// proportions, never squashed. A picture the program stretched is stretched to
// the screen as well.
const char* ComposeFor(const WallpaperRequest& request) {
    const PixelSize screen = host().screen ? host().screen->screenSize() : PixelSize{};
    if (screen.width <= 0 || screen.height <= 0)
        return nullptr;
    const QSize size(screen.width, screen.height);
    QSize picture;
    const QImage shown = ShownPart(request, size, picture);
    if (shown.isNull())
        return nullptr;
    QImage whole(size, QImage::Format_RGB32);
    whole.fill(QColor(request.color.r, request.color.g, request.color.b));
    {
        QPainter p(&whole);
        if (request.placement == WallpaperPlacement::Tile) {
            // A picture larger than the screen shows its top-left part once.
            for (int y = 0; y < size.height(); y += shown.height())
                for (int x = 0; x < size.width(); x += shown.width())
                    p.drawImage(x, y, shown);
        } else {
            p.drawImage(QPoint(std::max(0, (size.width() - picture.width()) / 2),
                               std::max(0, (size.height() - picture.height()) / 2)),
                        shown);
        }
    }
    if (!WriteOver(whole, request.file))
        return nullptr;
    return request.placement == WallpaperPlacement::Stretch ? "stretched" : "zoom";
}

} // namespace

std::string GnomeBackend::name() const {
    return "gnome";
}

bool GnomeBackend::apply(const WallpaperRequest& request) {
    const bool picture = request.placement != WallpaperPlacement::ColorOnly;
    // A spanning picture was composed for all the monitors already.
    const bool composed = picture && request.placement != WallpaperPlacement::Span;
    const char* handed = composed ? ComposeFor(request) : nullptr;
    std::string option = handed ? handed : GnomePictureOption(request.placement);
    if (composed && !request.darkFile.empty()) {
        WallpaperRequest dark = request;
        dark.file = request.darkFile;
        dark.pixels.reset();
        ComposeFor(dark);
    }
    std::vector<std::vector<std::string>> commands = {
        GsettingsSet(kGnomeSchema, "color-shading-type", "'solid'"),
        GsettingsSet(kGnomeSchema, "primary-color", GVariantString(HexColor(request.color))),
        GsettingsSet(kGnomeSchema, "picture-options", GVariantString(option)),
    };
    if (picture) {
        // The dark-style key wins whenever the user prefers dark; set both, to
        // the dark style's own picture when there is one.
        std::string uri = GVariantString(FileUri(request.file));
        commands.push_back(GsettingsSet(kGnomeSchema, "picture-uri", uri));
        commands.push_back(GsettingsSet(
            kGnomeSchema, "picture-uri-dark",
            request.darkFile.empty() ? uri : GVariantString(FileUri(request.darkFile))));
    }
    return runAll(commands);
}

} // namespace zeb
