#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeb {

// What a picture reader made of a file. NotMine: another format (or a variant
// this reader leaves alone), for the next reader to try. Broken: this reader's
// format but damaged, cut short or too big, and no other reader gets it either.
enum class PictureResult { Decoded, NotMine, Broken };

// The largest picture any reader accepts, in pixels per side and in bytes at 32
// bits a pixel. Headers are outside input: a few bytes can claim gigabytes.
constexpr int MaxPictureSide = 32768;
constexpr int64_t MaxPictureBytes = int64_t(1) << 30;

// Safe for any pair a header can claim: every factor is bounded before the product.
constexpr bool AcceptablePictureSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide &&
           width * height * 4 <= MaxPictureBytes;
}

// Where the rows of a streamed decode go, top to bottom, so that a picture need
// never be whole in memory. Rows are 32-bit pixels, blue, green, red, 0xff.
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

// Opens a picture for reading without ever blocking (a named pipe, a device): a
// descriptor of a regular file, or -1.
int OpenPictureFile(const std::string& path);

// The whole of an open file, read from its start for a reader that wants it in
// memory; false for a file it cannot read or one larger than any picture's
// pixels could be (a compressed picture never is).
bool ReadWholeFile(int fd, std::vector<uint8_t>& bytes);

// The first bytes of an open file, however far it was read; fewer for a short file.
std::size_t ReadSignature(int fd, uint8_t* bytes, std::size_t count);

} // namespace zeb
