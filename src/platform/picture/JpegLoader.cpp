#include "platform/picture/JpegDecoder.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PictureLoader.h"

namespace zeb {
namespace {

bool AcceptableWidthHeight(int width, int height) {
    return AcceptablePictureSize(width, height);
}

// JPEG files through libjpeg, at the smallest M/8 scale that covers the fit size.
// CMYK pictures are left to the toolkit.
class JpegLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        std::FILE* file = request.file.get();
        if (request.deferBeyond.isValid()) {
            // A picture larger than the screen is decoded when its pixels are
            // needed: saved as a bitmap it is streamed, and only the screen's
            // parts are kept.
            QSize size;
            if (JpegDecoder::readSize(file, size) == PictureResult::Decoded &&
                AcceptablePictureSize(size.width(), size.height()) &&
                Exceeds(size, request.deferBeyond)) {
                out.deferred = std::make_shared<DeferredPicture>(
                    *this, request.path, size, request.background, std::move(request.file));
                return PictureResult::Decoded;
            }
        }
        return JpegDecoder::decode(file, request.fitWidth, request.fitHeight, AcceptableWidthHeight,
                                   out.pixels);
    }

    PictureResult decode(std::FILE* file, QRgb, QImage& out) const override {
        return JpegDecoder::decode(file, 0, 0, AcceptableWidthHeight, out);
    }

    PictureResult stream(std::FILE* file, QRgb, RowTarget& target) const override {
        return JpegDecoder::stream(file, target);
    }
};

} // namespace

const PictureFormat& JpegFormat() {
    static const JpegLoader format;
    return format;
}

} // namespace zeb
