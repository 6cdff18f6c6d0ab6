#pragma once

#include "platform/SystemColors.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>

// Header-only: only the groups that link the toolkit include it.
namespace zeb::test {

// The main window's and the desktop's colours in the picture tests: far enough
// from red and blue that a surface left unpainted shows.
inline const Rgb kWindowColour{10, 200, 30};
inline const Rgb kDesktopColour{0, 128, 128};

// Whether two colours differ by at most `tolerance` in each channel: encoders and
// scalers move a colour a little, a fault moves it far.
inline bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Left half red, right half blue: a stretch or a copy that goes wrong shows.
inline QImage Halves(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

} // namespace zeb::test
