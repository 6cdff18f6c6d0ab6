#pragma once

#include "platform/PictureSurface.h"
#include "platform/Services.h"
#include "platform/SystemColors.h"

#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

namespace zeb {

class DeferredPicture;

// A work surface backed by a 32-bit image. A cleared surface holds no pixels at
// all until something is drawn on it, so clearing and resizing stay cheap.
class ImageSurface : public PictureSurface {
  public:
    ImageSurface(Rgb background, bool autoSize);

    void move(int x, int y) override;
    void resize(int width, int height) override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void clear() override;
    bool loadPicture(const std::string& path, int fitWidth = 0, int fitHeight = 0) override;
    void bitBlt(int dx, int dy, int w, int h, const PictureSurface& src, int sx, int sy) override;
    void stretchBlt(int dx, int dy, int dw, int dh, const PictureSurface& src, int sx, int sy,
                    int sw, int sh) override;
    bool saveBitmap(const std::string& path, KeptPixels* kept = nullptr) override;
    bool beginBitmap(const std::string& path, KeptPixels* kept) override;
    bool finishBitmap() override;

    int x() const { return m_x; }
    int y() const { return m_y; }
    // What the surface shows, background included (Format_RGB32).
    QImage image() const;

  private:
    QImage& pixels(); // materialises the background before drawing
    QImage filled(int width, int height) const;
    void decodeDeferred() const;
    bool streamBitmap(const std::string& path, KeptPixels* kept);
    std::vector<QRect> shownRegions(QSize picture) const;

    QRgb m_background;
    bool m_autoSize;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    // Null while the surface shows only its background, or a deferred picture.
    mutable QImage m_image;
    // A big JPEG is not decoded when it is loaded: the surface shows the top-left
    // m_deferredWidth x m_deferredHeight of it (the background elsewhere) and
    // decodes it when its pixels are first needed, or streams it row by row
    // into a bitmap file without ever holding the whole picture.
    mutable std::shared_ptr<DeferredPicture> m_deferred;
    mutable int m_deferredWidth = 0;
    mutable int m_deferredHeight = 0;
    // The bitmap beginBitmap began, until it is finished.
    KeptPixels m_writing;
};

} // namespace zeb
