/*
 * Builds one bitmap covering the union of all monitors for a desktop that spans a single picture.
 * The canvas starts filled with the request's colour. Each monitor's picture, or its dark one when
 * `dark` is set and it has one, is drawn clipped to that monitor's rectangle. Rectangles are
 * shifted so the union's top-left corner is 0,0. Each distinct file is decoded once, and the
 * result is saved beside the target and renamed over it.
 */
#include "platform/desktop/SpannedPicture.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdio>
#include <map>

namespace zeb {

std::string ComposeSpan(const WallpaperRequest& request, bool dark, const std::string& path,
                        std::string& why) {
    // For monitors at (0,0,1920x1080) and (1920,0,1280x1024), the union is 3200x1080. A monitor at
    // negative x moves every rectangle right by the translation below.
    QRect all;
    for (const MonitorWallpaper& m : request.monitors)
        all |=
            QRect(m.monitor.rect.x, m.monitor.rect.y, m.monitor.rect.width, m.monitor.rect.height);
    if (all.isEmpty()) {
        why = "no monitor to span";
        return {};
    }
    QImage canvas(all.size(), QImage::Format_RGB32);
    if (canvas.isNull()) {
        why = "no memory for a picture of every monitor";
        return {};
    }
    canvas.fill(QColor(request.color.r, request.color.g, request.color.b));
    // Two monitors often show one picture: it is read once.
    std::map<std::string, QImage> pictures;
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const MonitorWallpaper& m : request.monitors) {
            const std::string& file = dark && !m.darkFile.empty() ? m.darkFile : m.file;
            // The map entry is created before decoding, so a second monitor naming the same file
            // reuses the image.
            auto [it, first] = pictures.try_emplace(file);
            if (first)
                it->second = QImage(QString::fromStdString(file));
            const QImage& picture = it->second;
            if (picture.isNull()) {
                why = file + ": could not be read as a picture";
                return {};
            }
            const QRect r = QRect(m.monitor.rect.x, m.monitor.rect.y, m.monitor.rect.width,
                                  m.monitor.rect.height)
                                .translated(-all.topLeft());
            // The clip keeps tiles and oversized centred pictures from spilling onto a
            // neighbouring monitor.
            p.setClipRect(r);
            const int w = picture.width(), h = picture.height();
            switch (request.placement) {
            case WallpaperPlacement::Stretch:
                p.drawImage(r, picture);
                break;
            case WallpaperPlacement::Tile:
                for (int y = r.top(); y <= r.bottom(); y += h)
                    for (int x = r.left(); x <= r.right(); x += w)
                        p.drawImage(x, y, picture);
                break;
            default:
                // A picture larger than the monitor shows its middle, as centring promises.
                p.drawImage(r.x() + (r.width() - w) / 2, r.y() + (r.height() - h) / 2, picture);
                break;
            }
        }
    }
    // Renamed into place whole, so a desktop never reads half of it.
    const QString target = QString::fromStdString(path);
    const QString partial = target + QStringLiteral(".part");
    if (!canvas.save(partial, "BMP") ||
        std::rename(partial.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0) {
        // Whatever failed, the partial file is removed so no half-written bitmap is left behind.
        std::remove(partial.toLocal8Bit().constData());
        why = path + ": could not be written";
        return {};
    }
    return path;
}

} // namespace zeb
