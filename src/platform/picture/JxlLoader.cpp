#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/Shrink.h"

#include <atomic>
#include <bit>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <memory>
#include <thread>
#include <vector>

namespace zeb {
namespace {

struct DecoderFree {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
struct RunnerFree {
    void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};

// Where the decoder's rows go: straight into the picture, as they are made, by
// the runner's threads at once (each its own pixels).
struct Output {
    QImage image;
    std::atomic<bool> outside{false};
};

void TakeRow(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
    static_assert(std::endian::native == std::endian::little);
    auto* out = static_cast<Output*>(opaque);
    if (y >= std::size_t(out->image.height()) || x > std::size_t(out->image.width()) ||
        count > std::size_t(out->image.width()) - x) {
        out->outside = true;
        return;
    }
    // Red, green, blue, alpha to blue, green, red, alpha.
    const auto* in = static_cast<const uint32_t*>(pixels);
    auto* row = reinterpret_cast<uint32_t*>(out->image.scanLine(int(y))) + x;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t v = in[i];
        row[i] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
    }
}

bool IsJxl(const uint8_t* head, std::size_t size) {
    const JxlSignature signature = JxlSignatureCheck(head, size);
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

// JPEG XL files through libjxl's streaming decoder, which hands over the rows
// of the picture as they are decoded; an animation shows its first frame.
class JxlLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        uint8_t head[16];
        if (!IsJxl(head, ReadSignature(request.fd, head, sizeof head)))
            return PictureResult::NotMine;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(request.fd, bytes))
            return PictureResult::Broken;
        std::unique_ptr<JxlDecoder, DecoderFree> decoder(JxlDecoderCreate(nullptr));
        const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
        std::unique_ptr<void, RunnerFree> runner(JxlThreadParallelRunnerCreate(nullptr, threads));
        if (!decoder || !runner ||
            JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) !=
                JXL_DEC_SUCCESS ||
            JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
                JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS)
            return PictureResult::Broken;
        JxlDecoderCloseInput(decoder.get());

        const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        Output output;
        bool alpha = false;
        for (;;) {
            switch (JxlDecoderProcessInput(decoder.get())) {
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo info;
                // libjxl puts every frame on a canvas of this size, however small
                // the frames it codes: the file must pay for the canvas.
                if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS ||
                    !AffordablePicture(info.xsize, info.ysize, int64_t(bytes.size())))
                    return PictureResult::Broken;
                alpha = info.alpha_bits > 0;
                // The size as shown, already turned as the file says (rows that
                // would fall outside it refuse the picture).
                output.image = NewRgb32Image(int(info.xsize), int(info.ysize));
                if (output.image.isNull())
                    return PictureResult::Broken;
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                if (output.image.isNull() ||
                    JxlDecoderSetImageOutCallback(decoder.get(), &format, TakeRow, &output) !=
                        JXL_DEC_SUCCESS)
                    return PictureResult::Broken;
                break;
            case JXL_DEC_FULL_IMAGE:
                // The first frame is all that is shown.
                if (output.outside)
                    return PictureResult::Broken;
                if (alpha) {
                    AlphaOver over(output.image.width(), request.background);
                    for (int y = 0; y < output.image.height(); ++y)
                        over.compose(output.image.scanLine(y));
                }
                // A picture to be shrunk to the screen anyway starts the stretch
                // at about the screen's size.
                out.pixels =
                    ShrinkToFit(std::move(output.image), request.fitWidth, request.fitHeight);
                return PictureResult::Decoded;
            default:
                // An error, or a file that ends before its picture does.
                return PictureResult::Broken;
            }
        }
    }
};

} // namespace

const PictureFormat& JxlFormat() {
    static const JxlLoader format;
    return format;
}

} // namespace zeb
