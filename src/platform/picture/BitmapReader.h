#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

namespace zeb {

// Where a decoded picture goes: rows top to bottom, width pixels each, every
// pixel 0x00RRGGBB. Lets the caller hand out memory the pixels can stay in
// (shared with the X server, say) instead of copying them once more.
class PixelSink {
  public:
    virtual ~PixelSink() = default;
    // Room for width x height pixels, or nullptr when there is none.
    virtual uint32_t* allocate(int width, int height) = 0;
};

// A picture in ordinary memory.
struct DecodedPicture : PixelSink {
    uint32_t* allocate(int w, int h) override;
    int width = 0;
    int height = 0;
    struct Release {
        void operator()(uint32_t* p) const;
    };
    // Left uninitialised on purpose: every pixel is written by the decoder.
    std::unique_ptr<uint32_t[], Release> pixels;
};

// Reads the Windows bitmaps the wallpaper applier hands over straight into
// 32-bit pixels, with one pass and no toolkit conversion. Pictures it does not
// know (a JPEG or PNG inside a bitmap, other formats) go to the toolkit's loader.
class BitmapReader {
  public:
    static bool read(const std::string& path, PixelSink& out);

    // Only the lean reader. A damaged Windows bitmap (cut short, sizes that do not
    // fit the file) is Broken and goes to no other loader either.
    static PictureResult readBitmap(const std::string& path, PixelSink& out);
    // The same from an open regular file; the descriptor stays open.
    static PictureResult readBitmap(int fd, PixelSink& out);
    // An RGB32 picture into the sink, with the unused top byte cleared as the
    // reader's own output has it.
    static bool copy(const QImage& picture, PixelSink& out);
};

} // namespace zeb
