#pragma once

#include <QImage>
#include <cstdio>
#include <string>

namespace zeb {

// Decodes JPEG files with libjpeg straight into 32-bit rows, skipping the
// toolkit's plugin loading and its RGB888-to-RGB32 pass over every row.
class JpegDecoder {
  public:
    enum class Result { Decoded, NotMine, Broken };
    using SizeCheck = bool (*)(int width, int height);

    // NotMine for anything but a JPEG this decoder handles (CMYK pictures go to the
    // toolkit). `fitWidth`/`fitHeight` > 0 let libjpeg decode at the smallest
    // M/8 scale that still covers them. `accept` vets the output size before any
    // pixel memory is taken. Decoded pictures are Format_RGB32.
    // A file cut short before its last row is Broken.
    static Result decode(const std::string& path, int fitWidth, int fitHeight, SizeCheck accept,
                         QImage& out);
    // The same from an open file, which is left at its start for another loader.
    static Result decode(std::FILE* file, int fitWidth, int fitHeight, SizeCheck accept,
                         QImage& out);
};

// Opens a picture for reading without ever blocking (a named pipe, a device): a
// descriptor of a regular file, or -1.
int OpenPictureFile(const std::string& path);

} // namespace zeb
