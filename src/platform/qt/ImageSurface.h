#pragma once

#include "platform/PictureSurface.h"
#include "platform/SystemColors.h"

#include <QImage>

namespace zeb {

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
    bool saveBitmap(const std::string& path) override;

    int x() const { return m_x; }
    int y() const { return m_y; }
    // What the surface shows, background included (Format_RGB32).
    QImage image() const;

    // The largest picture the surface accepts, in pixels per side and in bytes.
    static constexpr int MaxSide = 32768;
    static constexpr qint64 MaxBytes = qint64(1) << 30;

  private:
    QImage& pixels(); // materialises the background before drawing
    QImage filled(int width, int height) const;

    QRgb m_background;
    bool m_autoSize;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    QImage m_image; // null while the surface shows only its background
};

} // namespace zeb
