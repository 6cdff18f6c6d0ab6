#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <cmath>

// The windows were designed in twips; 15 twips make one pixel.
namespace zeb {

inline constexpr int kTwipsPerPixel = 15;

inline int Px(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// Places a control at its designed rectangle, given in twips of its parent.
inline void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// The font the windows were designed with, before the host maps it to an
// installed one (see InstallFontSubstitutes).
inline QFont DesignFont(double points, bool bold) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace zeb
