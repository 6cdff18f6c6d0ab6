#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstdio>

namespace zeb {

// Decodes PNG files with libspng row by row into 32-bit rows. Transparent parts
// are composed over a background as they are read, so neither a copy of the
// picture with its alpha nor a converted copy is ever held. What libspng cannot
// read (or reads differently, 16-bit grey) is NotMine and goes to the toolkit.
// The file is read from its start and left there for another loader.
class PngDecoder {
  public:
    // Only the header: Decoded with the size when the picture is a PNG this
    // decoder reads; `streamable` when it can also be streamed row by row (an
    // interlaced picture is complete only after its last pass).
    static PictureResult readSize(std::FILE* file, QSize& size, bool& streamable);
    // The whole picture, Format_RGB32. Broken for a picture beyond the budget.
    static PictureResult decode(std::FILE* file, QRgb background, QImage& out);
    static PictureResult stream(std::FILE* file, QRgb background, RowTarget& target);
};

} // namespace zeb
