#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

namespace zeb {
namespace {

struct IDecoderFree {
    void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};
struct DemuxFree {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct IteratorRelease {
    void operator()(WebPIterator* i) const { WebPDemuxReleaseIterator(i); }
};

bool IsWebp(const uint8_t* head, std::size_t size) {
    return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

// The size to decode to when the picture is to be shrunk to cover the fit size
// anyway: libwebp scales while it decodes, so the full size is never held.
QSize ScaledSize(QSize full, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0 || full.width() <= fitWidth || full.height() <= fitHeight)
        return full;
    const double scale =
        std::max(double(fitWidth) / full.width(), double(fitHeight) / full.height());
    const int w = std::max(fitWidth, int(std::ceil(full.width() * scale)));
    const int h = std::max(fitHeight, int(std::ceil(full.height() * scale)));
    return w < full.width() && h < full.height() ? QSize(w, h) : full;
}

// libwebp decodes straight into the picture's own rows. Blue, green, red, alpha:
// with no alpha in the file, the bytes of an RGB32 pixel.
void OutputInto(QImage& image, WebPDecoderConfig& config) {
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
}

void ComposeAll(QImage& image, QRgb background) {
    AlphaOver over(image.width(), background);
    for (int y = 0; y < image.height(); ++y)
        over.compose(image.scanLine(y));
}

// An animation shows its first frame, on a canvas of the desktop colour. Only
// the frame is decoded, at its own size: libwebp's animation decoder would clear
// two whole canvases first, however little of them the frames cover.
PictureResult FirstFrame(int fd, QRgb background, QImage& out) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fd, bytes))
        return PictureResult::Broken;
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemux(&data));
    if (!demux)
        return PictureResult::Broken;
    const int64_t canvasWidth = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const int64_t canvasHeight = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    WebPIterator iterator{};
    if (!WebPDemuxGetFrame(demux.get(), 1, &iterator))
        return PictureResult::Broken;
    const std::unique_ptr<WebPIterator, IteratorRelease> frame(&iterator);
    if (!AffordablePicture(canvasWidth, canvasHeight, int64_t(bytes.size())) ||
        !CanvasFilledEnough(canvasWidth, canvasHeight, frame->width, frame->height) ||
        frame->x_offset < 0 || frame->y_offset < 0 ||
        frame->x_offset + int64_t(frame->width) > canvasWidth ||
        frame->y_offset + int64_t(frame->height) > canvasHeight)
        return PictureResult::Broken;

    QImage piece = NewRgb32Image(frame->width, frame->height);
    WebPDecoderConfig config;
    if (piece.isNull() || !WebPInitDecoderConfig(&config))
        return PictureResult::Broken;
    OutputInto(piece, config);
    // The first frame has nothing under it to blend with or dispose of: what it
    // leaves transparent shows the desktop colour.
    if (WebPDecode(frame->fragment.bytes, frame->fragment.size, &config) != VP8_STATUS_OK)
        return PictureResult::Broken;
    if (frame->has_alpha)
        ComposeAll(piece, background);

    QImage canvas = NewRgb32Image(int(canvasWidth), int(canvasHeight));
    if (canvas.isNull())
        return PictureResult::Broken;
    canvas.fill(background);
    const std::size_t rowBytes = std::size_t(piece.width()) * 4;
    for (int y = 0; y < piece.height(); ++y)
        std::memcpy(canvas.scanLine(frame->y_offset + y) + std::size_t(frame->x_offset) * 4,
                    piece.constScanLine(y), rowBytes);
    out = std::move(canvas);
    return PictureResult::Decoded;
}

// WebP files through libwebp, decoded as the file is read, straight into the
// picture's rows.
class WebpLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        uint8_t head[12];
        if (!IsWebp(head, ReadSignature(request.fd, head, sizeof head)))
            return PictureResult::NotMine;
        // Enough for the header of any WebP file, and the first bytes to decode.
        std::vector<uint8_t> chunk(64 * 1024);
        const std::size_t first = ReadSignature(request.fd, chunk.data(), chunk.size());
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config) ||
            WebPGetFeatures(chunk.data(), first, &config.input) != VP8_STATUS_OK)
            return PictureResult::Broken;
        const WebPBitstreamFeatures& features = config.input;
        // Lossless WebP holds the whole picture while it decodes, even scaled, and
        // lossy WebP decodes every pixel: either way the file must pay for them.
        if (!AffordablePicture(features.width, features.height, PictureFileBytes(request.fd)))
            return PictureResult::Broken;
        if (features.has_animation)
            return FirstFrame(request.fd, request.background, out.pixels);

        const QSize size =
            ScaledSize(QSize(features.width, features.height), request.fitWidth, request.fitHeight);
        if (size != QSize(features.width, features.height)) {
            config.options.use_scaling = 1;
            config.options.scaled_width = size.width();
            config.options.scaled_height = size.height();
        }
        QImage image = NewRgb32Image(size.width(), size.height());
        if (image.isNull())
            return PictureResult::Broken;
        OutputInto(image, config);
        std::unique_ptr<WebPIDecoder, IDecoderFree> decoder(WebPIDecode(nullptr, 0, &config));
        if (!decoder)
            return PictureResult::Broken;
        VP8StatusCode status = WebPIAppend(decoder.get(), chunk.data(), first);
        off_t offset = off_t(first);
        while (status == VP8_STATUS_SUSPENDED) {
            const ssize_t n = ::pread(request.fd, chunk.data(), chunk.size(), offset);
            // A file that ends before its last row is refused, not shown in part.
            if (n <= 0)
                return PictureResult::Broken;
            offset += n;
            status = WebPIAppend(decoder.get(), chunk.data(), std::size_t(n));
        }
        if (status != VP8_STATUS_OK)
            return PictureResult::Broken;
        if (features.has_alpha)
            ComposeAll(image, request.background);
        out.pixels = std::move(image);
        return PictureResult::Decoded;
    }
};

} // namespace

const PictureFormat& WebpFormat() {
    static const WebpLoader format;
    return format;
}

} // namespace zeb
