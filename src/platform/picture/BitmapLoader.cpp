#include "platform/picture/BitmapReader.h"
#include "platform/picture/PictureFormat.h"

namespace zeb {
namespace {

// Pixels of the lean bitmap reader straight into an RGB32 picture.
class ImageSink : public PixelSink {
  public:
    uint32_t* allocate(int width, int height) override {
        if (!AcceptablePictureSize(width, height))
            return nullptr;
        image = QImage(width, height, QImage::Format_RGB32);
        return image.isNull() ? nullptr : reinterpret_cast<uint32_t*>(image.bits());
    }
    QImage image;
};

// Windows bitmaps go to the lean reader, which refuses a file that does not hold
// the rows its header claims instead of showing the missing part black.
// NotMine: not a bitmap, or one the reader leaves to the toolkit (an embedded
// JPEG or PNG).
class BitmapLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        ImageSink sink;
        const PictureResult result = BitmapReader::readBitmap(request.fd, sink);
        if (result != PictureResult::Decoded)
            return result;
        // The reader leaves the unused byte 0; an RGB32 pixel has it 0xff.
        const qsizetype count = qsizetype(sink.image.width()) * sink.image.height();
        auto* p = reinterpret_cast<uint32_t*>(sink.image.bits());
        for (qsizetype i = 0; i < count; ++i)
            p[i] |= 0xff000000u;
        out.pixels = std::move(sink.image);
        return PictureResult::Decoded;
    }
};

} // namespace

const PictureFormat& BitmapFormat() {
    static const BitmapLoader format;
    return format;
}

} // namespace zeb
