#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstdio>
#include <string>

namespace zeb {

// Decodes JPEG files with libjpeg straight into 32-bit rows, skipping the
// toolkit's plugin loading and its RGB888-to-RGB32 pass over every row.
class JpegDecoder {
  public:
    using SizeCheck = bool (*)(int width, int height);

    // NotMine for anything but a JPEG this decoder handles (CMYK pictures go to the
    // toolkit). `fitWidth`/`fitHeight` > 0 let libjpeg decode at the smallest
    // M/8 scale that still covers them. `accept` vets the output size before any
    // pixel memory is taken. Decoded pictures are Format_RGB32.
    // A file cut short before its last row is Broken.
    static PictureResult decode(const std::string& path, int fitWidth, int fitHeight,
                                SizeCheck accept, QImage& out);
    // The same from an open file, which is left at its start for another loader.
    static PictureResult decode(std::FILE* file, int fitWidth, int fitHeight, SizeCheck accept,
                                QImage& out);

    static PictureResult stream(std::FILE* file, RowTarget& target);
    // Only the header: Decoded with the full size when the whole picture can be
    // decoded or streamed by this decoder.
    static PictureResult readSize(std::FILE* file, QSize& size);
};

} // namespace zeb
