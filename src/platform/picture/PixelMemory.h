#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstddef>

namespace zeb {

// Memory for the pixels of a picture, released with FreePixels (it is std::free).
// A full-screen picture is thousands of pages, each faulted in on its first
// write; big buffers are therefore aligned for, and asked in, huge pages where
// the kernel offers them, which turns those faults into a handful.
void* AllocatePixels(std::size_t bytes);
void FreePixels(void* memory);

// A Format_RGB32 image in such memory, uninitialised: the caller writes every
// pixel. Null when there is no memory for it.
QImage NewRgb32Image(int width, int height);

// Streamed rows kept as one whole picture in such memory.
class WholeRows : public RowTarget {
  public:
    bool begin(int width, int height) override {
        image = NewRgb32Image(width, height);
        return !image.isNull();
    }
    uint8_t* row(int y) override { return image.scanLine(y); }
    bool rowDone(int) override { return true; }
    QImage image;
};

} // namespace zeb
