#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace zeb {

// Pixels with an alpha channel composed over the background, any other format
// converted: the surfaces hold Format_RGB32 only.
void MakeOpaque(QImage& picture, QRgb background);

// Composes rows of non-premultiplied blue, green, red, alpha bytes over a
// background, in place, as the toolkit paints such a picture: every format with
// alpha shows the same pixels whichever reader decoded it.
class AlphaOver {
  public:
    AlphaOver(int width, QRgb background);
    void compose(uint8_t* row);

  private:
    int m_width;
    QRgb m_background;
    std::vector<uint8_t> m_scratch;
};

} // namespace zeb
