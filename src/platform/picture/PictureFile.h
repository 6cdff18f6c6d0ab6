#pragma once

#include <algorithm>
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

// What a picture may cost. Its header is outside input, and so are a canvas, a
// grid or a frame rectangle: a few bytes can claim a picture far bigger than
// anything they code. A reader therefore holds at most a few copies (coded
// planes, converted rows, the picture) of
//     ScreenBudgetPixels + PixelsPerFileByte x the file's bytes
// pixels of 4 bytes, whatever the file claims: a screen's worth for any file,
// and beyond that only what the file's own bytes pay for. The streamed readers
// (BMP, JPEG, PNG) keep only the rows a screen shows and stay under it anyway;
// every reader that decodes a picture whole checks it before its decoder
// allocates. A photograph codes far fewer pixels a byte (a few to a few
// hundred); only a picture bigger than the largest screen that codes almost
// nothing is refused.
constexpr int64_t ScreenBudgetPixels = int64_t(7680) * 4320;
constexpr int64_t PixelsPerFileByte = 1024;

constexpr bool AffordablePicture(int64_t width, int64_t height, int64_t fileBytes) {
    return AcceptablePictureSize(width, height) && fileBytes >= 0 && fileBytes <= MaxPictureBytes &&
           width * height <= ScreenBudgetPixels + PixelsPerFileByte * fileBytes;
}

// A canvas (an animation's, a GIF's logical screen) that its first frame covers
// only a small part of: the rest would be the background colour, held in memory
// for nothing. Up to a screen's worth is always drawn; beyond that the canvas
// may be at most CanvasPerFramePixel times the frame's area.
constexpr int64_t CanvasPerFramePixel = 64;

constexpr bool CanvasFilledEnough(int64_t canvasWidth, int64_t canvasHeight, int64_t frameWidth,
                                  int64_t frameHeight) {
    if (!AcceptablePictureSize(canvasWidth, canvasHeight))
        return false;
    // A frame is counted only where it lies on the canvas.
    const int64_t frame = std::clamp<int64_t>(frameWidth, 0, canvasWidth) *
                          std::clamp<int64_t>(frameHeight, 0, canvasHeight);
    const int64_t canvas = canvasWidth * canvasHeight;
    return canvas <= ScreenBudgetPixels || canvas <= CanvasPerFramePixel * frame;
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

// The size of an open file in bytes; -1 when it cannot be told.
int64_t PictureFileBytes(int fd);

// The first bytes of an open file, however far it was read; fewer for a short file.
std::size_t ReadSignature(int fd, uint8_t* bytes, std::size_t count);

} // namespace zeb
