#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/Shrink.h"

#include <avif/avif.h>
#include <memory>
#include <thread>
#include <vector>

namespace zeb {
namespace {

struct DecoderFree {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

// AVIF files through libavif; a sequence shows its first frame.
class AvifLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        uint8_t head[64];
        const std::size_t got = ReadSignature(request.fd, head, sizeof head);
        if (!HasIsoBrand(head, got, {"avif", "avis"}))
            return PictureResult::NotMine;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(request.fd, bytes))
            return PictureResult::Broken;
        std::unique_ptr<avifDecoder, DecoderFree> decoder(avifDecoderCreate());
        if (!decoder)
            return PictureResult::Broken;
        decoder->maxThreads = int(std::max(1u, std::thread::hardware_concurrency()));
        decoder->imageSizeLimit = uint32_t(MaxPictureBytes / 4);
        decoder->imageDimensionLimit = MaxPictureSide;
        decoder->ignoreExif = AVIF_TRUE;
        decoder->ignoreXMP = AVIF_TRUE;
        if (avifDecoderSetIOMemory(decoder.get(), bytes.data(), bytes.size()) != AVIF_RESULT_OK ||
            avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
            return PictureResult::Broken;
        // Parsing allocates no pixels. A grid's tiles are checked by libavif to
        // cover it before it is put together, but tiles may share their coded
        // bytes, so the grid must also be paid for by the file.
        const avifImage* header = decoder->image;
        if (!AffordablePicture(header->width, header->height, int64_t(bytes.size())) ||
            avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK)
            return PictureResult::Broken;
        avifImage* picture = decoder->image;
        // A frame of another size than the file declared is not trusted.
        if (!AffordablePicture(picture->width, picture->height, int64_t(bytes.size())))
            return PictureResult::Broken;
        QImage image = NewRgb32Image(int(picture->width), int(picture->height));
        if (image.isNull())
            return PictureResult::Broken;
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, picture);
        // Blue, green, red, alpha (0xff without alpha): the bytes of an RGB32 pixel.
        rgb.format = AVIF_RGB_FORMAT_BGRA;
        rgb.depth = 8;
        rgb.alphaPremultiplied = AVIF_FALSE;
        rgb.pixels = image.bits();
        rgb.rowBytes = uint32_t(image.bytesPerLine());
        if (avifImageYUVToRGB(picture, &rgb) != AVIF_RESULT_OK)
            return PictureResult::Broken;
        if (picture->alphaPlane) {
            AlphaOver over(image.width(), request.background);
            for (int y = 0; y < image.height(); ++y)
                over.compose(image.scanLine(y));
        }
        // A picture to be shrunk to the screen anyway starts the stretch at about
        // the screen's size.
        out.pixels = ShrinkToFit(std::move(image), request.fitWidth, request.fitHeight);
        return PictureResult::Decoded;
    }
};

} // namespace

const PictureFormat& AvifFormat() {
    static const AvifLoader format;
    return format;
}

} // namespace zeb
