#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace zeb {

// Averages each k x k block of the streamed rows into one pixel, so that a picture
// about to be shrunk to the screen is never whole in memory at its own size. The
// blocks at the right and bottom edges average what is there.
class BoxShrink : public RowTarget {
  public:
    explicit BoxShrink(int factor) : m_k(factor) {}

    bool begin(int width, int height) override;
    uint8_t* row(int) override { return m_row.data(); }
    bool rowDone(int y) override;

    QImage image;
    static constexpr int MaxFactor = 255;

  private:
    int m_k;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_row;
    std::vector<uint16_t> m_columns;
};

// The largest whole factor by which a picture can shrink and still cover the fit
// size; 1 when it cannot.
int ShrinkFactor(QSize picture, int fitWidth, int fitHeight);

// A whole opaque picture shrunk by ShrinkFactor, so that the stretch that follows
// starts from about the fit size; the picture itself when it cannot shrink.
QImage ShrinkToFit(QImage picture, int fitWidth, int fitHeight);

} // namespace zeb
