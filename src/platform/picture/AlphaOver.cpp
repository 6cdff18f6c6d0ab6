#include "platform/picture/AlphaOver.h"

#include <QPainter>
#include <cstring>

namespace zeb {

void MakeOpaque(QImage& picture, QRgb background) {
    if (picture.hasAlphaChannel()) {
        // Transparent parts of an icon show the background.
        QImage composed(picture.width(), picture.height(), QImage::Format_RGB32);
        composed.fill(background);
        QPainter painter(&composed);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = std::move(composed);
    } else if (picture.format() != QImage::Format_RGB32) {
        picture.convertTo(QImage::Format_RGB32);
    }
}

AlphaOver::AlphaOver(int width, QRgb background)
    : m_width(width), m_background(background), m_scratch(std::size_t(width) * 4) {}

void AlphaOver::compose(uint8_t* row) {
    const std::size_t bytes = std::size_t(m_width) * 4;
    // Opaque rows, the most common even in a picture with alpha, stay as they are.
    bool opaque = true;
    for (std::size_t i = 3; i < bytes && opaque; i += 4)
        opaque = row[i] == 0xff;
    if (opaque)
        return;
    std::memcpy(m_scratch.data(), row, bytes);
    QImage out(row, m_width, 1, int(bytes), QImage::Format_RGB32);
    out.fill(m_background);
    QPainter painter(&out);
    painter.drawImage(0, 0,
                      QImage(m_scratch.data(), m_width, 1, int(bytes), QImage::Format_ARGB32));
}

} // namespace zeb
