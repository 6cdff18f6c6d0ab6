#include "platform/picture/ImageSurface.h"

#include "platform/Services.h"
#include "platform/picture/BitmapWriter.h"
#include "platform/picture/PictureLoader.h"
#include "platform/picture/SavedBitmap.h"

#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <vector>

namespace zeb {
namespace {

// SRCCOPY of a w x h block, clipped to both images. memmove, and the row order
// chosen by direction, keep it right when source and destination are one image.
void CopyBlock(QImage& dst, int dstX, int dstY, const QImage& src, int srcX, int srcY, int width,
               int height) {
    // 64-bit so that no coordinate a caller passes can overflow while clipping.
    qint64 dx = dstX, dy = dstY, sx = srcX, sy = srcY, w = width, h = height;
    const qint64 left = std::max(-sx, -dx);
    if (left > 0) {
        sx += left;
        dx += left;
        w -= left;
    }
    const qint64 top = std::max(-sy, -dy);
    if (top > 0) {
        sy += top;
        dy += top;
        h -= top;
    }
    w = std::min({w, src.width() - sx, dst.width() - dx});
    h = std::min({h, src.height() - sy, dst.height() - dy});
    if (w <= 0 || h <= 0)
        return;
    const std::size_t bytes = std::size_t(w) * 4;
    const bool upward = &dst == &src && dy > sy;
    for (qint64 i = 0; i < h; ++i) {
        const int row = int(upward ? h - 1 - i : i);
        std::memmove(dst.scanLine(dy + row) + std::size_t(dx) * 4,
                     src.constScanLine(sy + row) + std::size_t(sx) * 4, bytes);
    }
}

// The screen, when the program knows it: the largest of its monitors, whose
// parts of a big picture cover what every smaller one shows.
QSize ScreenSize() {
    if (!host().screen)
        return QSize();
    const PixelSize size = host().screen->largestMonitor();
    return QSize(size.width, size.height);
}

} // namespace

ImageSurface::ImageSurface(Rgb background, bool autoSize)
    : m_background(qRgb(background.r, background.g, background.b)), m_autoSize(autoSize) {
    // Qt's own ceiling would refuse ordinary large photographs; ours is checked
    // against every header before decoding.
    QImageReader::setAllocationLimit(int(MaxPictureBytes >> 20));
}

void ImageSurface::move(int x, int y) {
    m_x = x;
    m_y = y;
}

void ImageSurface::resize(int width, int height) {
    width = std::clamp(width, 0, MaxPictureSide);
    height = std::clamp(height, 0, MaxPictureSide);
    if (width == m_width && height == m_height)
        return;
    decodeDeferred();
    if (!m_image.isNull()) {
        // The persistent drawing keeps what fits; new area shows the background.
        QImage resized = filled(width, height);
        CopyBlock(resized, 0, 0, m_image, 0, 0, width, height);
        m_image = std::move(resized);
    }
    m_width = width;
    m_height = height;
}

void ImageSurface::clear() {
    m_image = QImage();
    m_deferred.reset();
}

void ImageSurface::decodeDeferred() const {
    if (!m_deferred)
        return;
    const std::shared_ptr<DeferredPicture> deferred = std::move(m_deferred);
    m_deferred.reset();
    QImage picture;
    const bool decoded = deferred->decode(picture);
    if (decoded && picture.size() == QSize(m_width, m_height) && m_deferredWidth == m_width &&
        m_deferredHeight == m_height) {
        m_image = std::move(picture);
        return;
    }
    // A picture that can no longer be decoded leaves the background.
    m_image = filled(m_width, m_height);
    if (decoded)
        CopyBlock(m_image, 0, 0, picture, 0, 0, m_deferredWidth, m_deferredHeight);
}

QImage ImageSurface::filled(int width, int height) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(m_background);
    return image;
}

QImage ImageSurface::image() const {
    decodeDeferred();
    return m_image.isNull() ? filled(m_width, m_height) : m_image;
}

QImage& ImageSurface::pixels() {
    decodeDeferred();
    if (m_image.isNull())
        m_image = filled(m_width, m_height);
    return m_image;
}

bool ImageSurface::loadPicture(const std::string& path, int fitWidth, int fitHeight) {
    LoadedPicture loaded;
    const QSize deferBeyond = fitWidth <= 0 && m_autoSize ? ScreenSize() : QSize();
    if (!LoadPicture(path, fitWidth, fitHeight, m_background, deferBeyond, loaded))
        return false;
    if (loaded.deferred) {
        m_image = QImage();
        m_deferred = std::move(loaded.deferred);
        m_width = m_deferredWidth = m_deferred->size().width();
        m_height = m_deferredHeight = m_deferred->size().height();
        return true;
    }
    QImage& picture = loaded.pixels;
    if (m_autoSize) {
        m_width = picture.width();
        m_height = picture.height();
        m_image = std::move(picture);
        m_deferred.reset();
    } else {
        CopyBlock(pixels(), 0, 0, picture, 0, 0, picture.width(), picture.height());
    }
    return true;
}

void ImageSurface::bitBlt(int dx, int dy, int w, int h, const PictureSurface& src, int sx, int sy) {
    if (&src == this) {
        QImage& own = pixels();
        CopyBlock(own, dx, dy, own, sx, sy, w, h);
        return;
    }
    const auto* source = dynamic_cast<const ImageSurface*>(&src);
    if (!source)
        return;
    if (source->m_deferred && dx == 0 && dy == 0 && sx == 0 && sy == 0) {
        const int cw = std::min({w, source->m_width, m_width});
        const int ch = std::min({h, source->m_height, m_height});
        // A deferred picture onto a surface that shows only its background: the
        // top-left of the picture is still to be decoded, here as well.
        if (!m_deferred && m_image.isNull() && source->m_deferredWidth == source->m_width &&
            source->m_deferredHeight == source->m_height) {
            if (cw > 0 && ch > 0) {
                m_deferred = source->m_deferred;
                m_deferredWidth = cw;
                m_deferredHeight = ch;
            }
            return;
        }
        // Copying back the very pixels this surface shows changes nothing.
        if (m_deferred == source->m_deferred && m_deferredWidth == m_width &&
            m_deferredHeight == m_height && cw <= source->m_deferredWidth &&
            ch <= source->m_deferredHeight)
            return;
    }
    // A whole surface onto a whole surface of the same size: share the pixels.
    if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && source->m_width == m_width &&
        source->m_height == m_height && w >= m_width && h >= m_height) {
        m_image = source->image();
        m_deferred.reset();
        return;
    }
    const QImage from = source->image();
    CopyBlock(pixels(), dx, dy, from, sx, sy, w, h);
}

void ImageSurface::stretchBlt(int dx, int dy, int dw, int dh, const PictureSurface& src, int sx,
                              int sy, int sw, int sh) {
    const auto* source = dynamic_cast<const ImageSurface*>(&src);
    if (!source || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    for (int v : {dx, dy, dw, dh, sx, sy, sw, sh}) {
        if (v < -2 * MaxPictureSide || v > 2 * MaxPictureSide)
            return;
    }
    // Negative extents mirror, as they do for the system's stretch.
    bool flipX = false;
    bool flipY = false;
    if (dw < 0) {
        dx += dw;
        dw = -dw;
        flipX = !flipX;
    }
    if (dh < 0) {
        dy += dh;
        dh = -dh;
        flipY = !flipY;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        flipX = !flipX;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        flipY = !flipY;
    }
    if (dw > MaxPictureSide || dh > MaxPictureSide || qint64(dw) * dh * 4 > MaxPictureBytes ||
        qint64(sw) * sh * 4 > MaxPictureBytes)
        return;

    QImage result;
    {
        const QImage from = source->image();
        const QRect rect(sx, sy, sw, sh);
        const QImage part = rect == from.rect() ? from : from.copy(rect);
        result = part.size() == QSize(dw, dh)
                     ? part
                     : part.scaled(dw, dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (flipX || flipY)
            result = result.mirrored(flipX, flipY);
        if (result.format() != QImage::Format_RGB32)
            result.convertTo(QImage::Format_RGB32);
    }
    if (dx == 0 && dy == 0 && dw == m_width && dh == m_height) {
        m_image = std::move(result);
        m_deferred.reset();
        return;
    }
    CopyBlock(pixels(), dx, dy, result, 0, 0, dw, dh);
}

bool ImageSurface::saveBitmap(const std::string& path, KeptPixels* kept) {
    finishBitmap();
    if (m_width <= 0 || m_height <= 0)
        return false;
    if (m_deferred && m_deferredWidth == m_width && m_deferredHeight == m_height) {
        if (streamBitmap(path, kept))
            return true;
        if (!m_deferred->decodesWhatStreamRefuses())
            return false;
        // Decoded whole after all, or refused like any picture that cannot be read.
        QImage picture;
        if (!m_deferred->decode(picture))
            return false;
        m_image = std::move(picture);
        m_deferred.reset();
    }
    return WriteBitmap(path, image(), kept);
}

std::vector<QRect> ImageSurface::shownRegions(QSize picture) const {
    std::vector<QRect> shown;
    if (const QSize screen = ScreenSize(); screen.isValid()) {
        const auto region = [&](WallpaperPlacement placement) {
            return ToRect(ShownRegion(placement, ToPixelSize(screen), ToPixelSize(picture)));
        };
        shown.push_back(region(WallpaperPlacement::Tile));
        const QRect centred = region(WallpaperPlacement::Center);
        if (centred != shown.front())
            shown.push_back(centred);
    }
    return shown;
}

bool ImageSurface::streamBitmap(const std::string& path, KeptPixels* kept) {
    const std::shared_ptr<DeferredPicture> deferred = m_deferred;
    const bool written = StreamBitmap(
        path, deferred->size(), shownRegions(deferred->size()),
        [&](RowTarget& rows) { return deferred->stream(rows); }, kept);
    // The picture is not read again unless its pixels are asked for.
    deferred->release();
    return written;
}

bool ImageSurface::beginBitmap(const std::string& path, KeptPixels* kept) {
    finishBitmap();
    if (kept)
        kept->reset();
    if (m_width <= 0 || m_height <= 0)
        return false;
    using Show = SavedBitmap::ShowParts;
    if (m_deferred && m_deferredWidth == m_width && m_deferredHeight == m_height) {
        // The thread decodes a picture of its own, so that nothing here that
        // decodes this one meanwhile shares its file.
        const std::shared_ptr<DeferredPicture> picture = m_deferred->handOver();
        const QSize size = picture->size();
        const std::vector<QRect> shown = shownRegions(size);
        m_writing = SavedBitmap::writeLater(path, size, [=](const Show& show) {
            const bool streamed = StreamBitmap(
                path, size, shown, [&](RowTarget& rows) { return picture->stream(rows); }, show);
            if (streamed || !picture->decodesWhatStreamRefuses())
                return streamed;
            QImage whole;
            if (!picture->decode(whole))
                return false;
            show(SavedBitmap::Part{whole, QPoint(0, 0)});
            return WriteBitmap(path, whole);
        });
    } else {
        const QImage picture = image();
        m_writing = SavedBitmap::writeLater(path, picture.size(), [=](const Show& show) {
            show(SavedBitmap::Part{picture, QPoint(0, 0)});
            return WriteBitmap(path, picture);
        });
    }
    if (kept)
        *kept = m_writing;
    return true;
}

bool ImageSurface::finishBitmap() {
    if (!m_writing)
        return true;
    const bool written = m_writing->waitForFile();
    m_writing.reset();
    return written;
}

} // namespace zeb
