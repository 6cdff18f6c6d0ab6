#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/Shrink.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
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
    // For samples that are not sRGB already: 16-bit samples, taken by their top 12
    // bits through this curve into sRGB. Eight bits of linear light would leave
    // the darks in steps of a dozen levels.
    const std::array<uint8_t, 4096>* curve = nullptr;
};

// From samples with `transfer` (linear, or a pure power of `gamma`) to sRGB.
std::array<uint8_t, 4096> SrgbCurve(JxlTransferFunction transfer, double gamma) {
    std::array<uint8_t, 4096> curve{};
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const double v = double(i) / double(curve.size() - 1);
        const double linear =
            transfer == JXL_TRANSFER_FUNCTION_GAMMA ? std::pow(v, 1.0 / gamma) : v;
        const double srgb =
            linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
        curve[i] = uint8_t(std::lround(std::clamp(srgb, 0.0, 1.0) * 255.0));
    }
    return curve;
}

void TakeRow(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
    static_assert(std::endian::native == std::endian::little);
    auto* out = static_cast<Output*>(opaque);
    if (y >= std::size_t(out->image.height()) || x > std::size_t(out->image.width()) ||
        count > std::size_t(out->image.width()) - x) {
        out->outside = true;
        return;
    }
    auto* row = reinterpret_cast<uint32_t*>(out->image.scanLine(int(y))) + x;
    if (out->curve) {
        const auto& curve = *out->curve;
        const auto* in = static_cast<const uint16_t*>(pixels);
        for (std::size_t i = 0; i < count; ++i, in += 4)
            row[i] = uint32_t(in[3] >> 8) << 24 | uint32_t(curve[in[0] >> 4]) << 16 |
                     uint32_t(curve[in[1] >> 4]) << 8 | curve[in[2] >> 4];
        return;
    }
    // Red, green, blue, alpha to blue, green, red, alpha.
    const auto* in = static_cast<const uint32_t*>(pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t v = in[i];
        row[i] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
    }
}

// Asks for sRGB samples and says how those to come differ from it: false for a
// colour space this loader cannot turn into sRGB. libjxl converts only pictures
// it codes in its own XYB space (lossy ones); the others come as they are stored.
// Linear and plain-gamma samples on sRGB primaries are converted here; other
// primaries or HDR curves (PQ, HLG) would need a gamut or tone mapping, so such
// a picture is refused rather than shown in wrong colours. A space given only as
// an ICC profile is shown as stored, as the toolkit's readers show other formats.
bool AskForSrgb(JxlDecoder* decoder, bool grey, std::array<uint8_t, 4096>& curve, bool& convert) {
    JxlColorEncoding srgb{};
    srgb.color_space = grey ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    srgb.white_point = JXL_WHITE_POINT_D65;
    srgb.primaries = JXL_PRIMARIES_SRGB;
    srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    // Refused for a picture not coded in XYB; what it will be is asked next anyway.
    JxlDecoderSetPreferredColorProfile(decoder, &srgb);
    JxlColorEncoding data{};
    convert = false;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &data) != JXL_DEC_SUCCESS)
        return true;
    if (data.color_space != srgb.color_space || data.white_point != JXL_WHITE_POINT_D65 ||
        (!grey && data.primaries != JXL_PRIMARIES_SRGB))
        return false;
    switch (data.transfer_function) {
    case JXL_TRANSFER_FUNCTION_SRGB:
        return true;
    case JXL_TRANSFER_FUNCTION_LINEAR:
    case JXL_TRANSFER_FUNCTION_GAMMA:
        if (data.transfer_function == JXL_TRANSFER_FUNCTION_GAMMA && !(data.gamma > 0.0))
            return false;
        curve = SrgbCurve(data.transfer_function, data.gamma);
        convert = true;
        return true;
    default:
        return false;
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
            JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                         JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS)
            return PictureResult::Broken;
        JxlDecoderCloseInput(decoder.get());

        JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        Output output;
        std::array<uint8_t, 4096> curve;
        bool alpha = false, grey = false;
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
                grey = info.num_color_channels == 1;
                // The size as shown, already turned as the file says (rows that
                // would fall outside it refuse the picture).
                output.image = NewRgb32Image(int(info.xsize), int(info.ysize));
                if (output.image.isNull())
                    return PictureResult::Broken;
                break;
            }
            case JXL_DEC_COLOR_ENCODING: {
                bool convert = false;
                if (!AskForSrgb(decoder.get(), grey, curve, convert))
                    return PictureResult::Broken;
                if (convert) {
                    format.data_type = JXL_TYPE_UINT16;
                    output.curve = &curve;
                }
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
