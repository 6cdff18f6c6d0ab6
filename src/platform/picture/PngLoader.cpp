#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PictureLoader.h"
#include "platform/picture/PngDecoder.h"
#include "platform/picture/Shrink.h"

namespace zeb {
namespace {

// PNG files through libspng; what it gives up on goes on to the toolkit.
class PngLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        std::FILE* file = request.file.get();
        QSize size;
        bool streamable = false;
        const bool known =
            PngDecoder::readSize(file, size, streamable) == PictureResult::Decoded && streamable;
        if (known && request.deferBeyond.isValid() &&
            AcceptablePictureSize(size.width(), size.height()) &&
            Exceeds(size, request.deferBeyond)) {
            // As a big JPEG: decoded, or streamed, when its pixels are needed.
            out.deferred = std::make_shared<DeferredPicture>(
                *this, request.path, size, request.background, std::move(request.file));
            return PictureResult::Decoded;
        }
        if (known && request.fitWidth > 0 && request.fitHeight > 0) {
            // A PNG at least twice the fit size is shrunk while it streams, as
            // libjpeg does with a JPEG: the stretch that follows starts from a
            // picture of about the screen's size.
            if (const int k = ShrinkFactor(size, request.fitWidth, request.fitHeight); k > 1) {
                BoxShrink shrink(k);
                if (PngDecoder::stream(file, request.background, shrink) ==
                    PictureResult::Decoded) {
                    out.pixels = std::move(shrink.image);
                    return PictureResult::Decoded;
                }
            }
        }
        return PngDecoder::decode(file, request.background, out.pixels);
    }

    // A deferred PNG that libspng cannot read whole after all goes to the
    // toolkit, as a PNG loaded at once does.
    PictureResult decode(std::FILE* file, QRgb background, QImage& out) const override {
        const PictureResult result = PngDecoder::decode(file, background, out);
        if (result != PictureResult::NotMine)
            return result;
        if (ReadWithToolkit(::fileno(file), 0, 0, out) != PictureResult::Decoded)
            return PictureResult::Broken;
        MakeOpaque(out, background);
        return PictureResult::Decoded;
    }

    PictureResult stream(std::FILE* file, QRgb background, RowTarget& target) const override {
        return PngDecoder::stream(file, background, target);
    }

    bool decodesWhatStreamRefuses() const override { return true; }
};

} // namespace

const PictureFormat& PngFormat() {
    static const PngLoader format;
    return format;
}

} // namespace zeb
