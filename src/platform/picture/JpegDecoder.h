#pragma once

#include <QImage>
#include <cstdint>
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

    // Where the rows of a streamed decode go, top to bottom, so that a picture
    // need never be whole in memory.
    class RowTarget {
      public:
        virtual ~RowTarget() = default;
        // The picture's size, before any row; false refuses it (Broken).
        virtual bool begin(int width, int height) = 0;
        // Room for row y (width x 4 bytes), asked for just before it is decoded.
        virtual uint8_t* row(int y) = 0;
        // Row y is there; false stops the decode (Broken).
        virtual bool rowDone(int y) = 0;
    };
    static Result stream(std::FILE* file, RowTarget& target);
    // Only the header: Decoded with the full size when the whole picture can be
    // decoded or streamed by this decoder.
    static Result readSize(std::FILE* file, QSize& size);
};

// Opens a picture for reading without ever blocking (a named pipe, a device): a
// descriptor of a regular file, or -1.
int OpenPictureFile(const std::string& path);

} // namespace zeb
