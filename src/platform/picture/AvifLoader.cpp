#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/Shrink.h"

#include <QRect>
#include <QTransform>
#include <avif/avif.h>
#include <memory>
#include <thread>
#include <vector>

namespace zeb {
namespace {

// libavif 1.0 renamed the mirror's field from `mode` to `axis`; its meaning stayed.
int MirrorAxis(const avifImageMirror& imir) {
#if AVIF_VERSION_MAJOR >= 1
    return imir.axis;
#else
    return imir.mode;
#endif
}

struct DecoderFree {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};
struct ImageFree {
    void operator()(avifImage* i) const { avifImageDestroy(i); }
};

// The part of a width x height picture that its clean aperture keeps: a
// rectangle of whole pixels centred on the picture's centre plus the offsets,
// all of them fractions. An empty rectangle for an aperture that does not come
// to whole pixels inside the picture (libavif refuses those files already).
QRect CleanAperture(const avifCleanApertureBox& clap, uint32_t width, uint32_t height) {
    // n/d exactly, or -1 for a fraction that is no whole number of pixels.
    const auto whole = [](int64_t n, int64_t d) -> int64_t {
        if (d == 0 || n % d != 0)
            return -1;
        return n / d;
    };
    const int64_t w = whole(int32_t(clap.widthN), int32_t(clap.widthD));
    const int64_t h = whole(int32_t(clap.heightN), int32_t(clap.heightD));
    if (w <= 0 || h <= 0 || int32_t(clap.horizOffD) == 0 || int32_t(clap.vertOffD) == 0)
        return {};
    // The left edge, (width - w) / 2 + offset, as one fraction over 2 x d.
    const auto edge = [&](int64_t side, int64_t kept, int64_t offN, int64_t offD) -> int64_t {
        return whole((side - kept) * offD + 2 * offN, 2 * offD);
    };
    const int64_t x = edge(width, w, int32_t(clap.horizOffN), int32_t(clap.horizOffD));
    const int64_t y = edge(height, h, int32_t(clap.vertOffN), int32_t(clap.vertOffD));
    if (x < 0 || y < 0 || x + w > int64_t(width) || y + h > int64_t(height))
        return {};
    return QRect(int(x), int(y), int(w), int(h));
}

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
        // The file's crop, turn and mirror, in that order, as the picture is
        // meant to be seen: a phone's photo turned upright. Only the kept part
        // is converted.
        std::unique_ptr<avifImage, ImageFree> view;
        if (picture->transformFlags & AVIF_TRANSFORM_CLAP) {
            const QRect kept = CleanAperture(picture->clap, picture->width, picture->height);
            if (kept.isValid() && kept != QRect(0, 0, int(picture->width), int(picture->height))) {
                view.reset(avifImageCreateEmpty());
                const avifCropRect rect{uint32_t(kept.x()), uint32_t(kept.y()),
                                        uint32_t(kept.width()), uint32_t(kept.height())};
                if (!view || avifImageSetViewRect(view.get(), picture, &rect) != AVIF_RESULT_OK)
                    return PictureResult::Broken;
                picture = view.get();
            }
        }
        const int quarterTurns = decoder->image->transformFlags & AVIF_TRANSFORM_IROT
                                     ? decoder->image->irot.angle & 3
                                     : 0;
        const int mirror = decoder->image->transformFlags & AVIF_TRANSFORM_IMIR
                               ? MirrorAxis(decoder->image->imir) & 1
                               : -1;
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
        // the screen's size; shrunk before it is turned, the turn costs less.
        const bool across = quarterTurns % 2 != 0;
        image = ShrinkToFit(std::move(image), across ? request.fitHeight : request.fitWidth,
                            across ? request.fitWidth : request.fitHeight);
        // Quarter turns anticlockwise: the toolkit turns clockwise on the screen.
        if (quarterTurns != 0)
            image = image.transformed(QTransform().rotate(-90.0 * quarterTurns));
        // Mode 0 exchanges top and bottom, mode 1 left and right.
        if (mirror >= 0)
            image = image.mirrored(mirror == 1, mirror == 0);
        if (image.isNull())
            return PictureResult::Broken;
        out.pixels = std::move(image);
        return PictureResult::Decoded;
    }
};

} // namespace

const PictureFormat& AvifFormat() {
    static const AvifLoader format;
    return format;
}

} // namespace zeb
