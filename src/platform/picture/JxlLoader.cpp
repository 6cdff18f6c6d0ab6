#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/Shrink.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/version.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// From 0.9 on libjxl converts any colour space to sRGB through its own colour
// management; 0.7 converts only the pictures it codes in its XYB space.
#if JPEGXL_NUMERIC_VERSION >= JPEGXL_COMPUTE_NUMERIC_VERSION(0, 9, 0)
#include <jxl/cms.h>
#define ZEB_JXL_HAS_CMS 1
#else
#define ZEB_JXL_HAS_CMS 0
#endif

namespace zeb {
namespace {

struct DecoderFree {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
struct RunnerFree {
    void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};

// sRGB, grey or colour: what the screen shows and what a wallpaper is stored in.
JxlColorEncoding SrgbEncoding(bool grey) {
    JxlColorEncoding e{};
    e.color_space = grey ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    e.white_point = JXL_WHITE_POINT_D65;
    e.primaries = JXL_PRIMARIES_SRGB;
    e.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    e.rendering_intent = JXL_RENDERING_INTENT_RELATIVE;
    return e;
}

bool IsSrgb(const JxlColorEncoding& e) {
    return (e.color_space == JXL_COLOR_SPACE_GRAY ||
            (e.primaries == JXL_PRIMARIES_SRGB && e.white_point == JXL_WHITE_POINT_D65)) &&
           e.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The samples of a picture that libjxl hands over in the file's own colour
// space (one it codes losslessly, not in XYB) turned into sRGB here: linear
// light through the file's transfer function, its primaries and white point to
// sRGB's, then sRGB's own curve, the steps libjxl's colour management takes.
class JxlToSrgb {
  public:
    // Nothing when the encoding is sRGB already or is not one this knows.
    static std::optional<JxlToSrgb> For(const JxlColorEncoding& e, float intensityTarget) {
        if (IsSrgb(e) ||
            (e.color_space != JXL_COLOR_SPACE_RGB && e.color_space != JXL_COLOR_SPACE_GRAY))
            return std::nullopt;
        JxlToSrgb c;
        c.m_transfer = e.transfer_function;
        c.m_gamma = e.gamma;
        if (c.m_transfer == JXL_TRANSFER_FUNCTION_UNKNOWN ||
            (c.m_transfer == JXL_TRANSFER_FUNCTION_GAMMA && !(e.gamma > 0.0)))
            return std::nullopt;
        // PQ codes absolute light, up to 10000 nits; the picture's brightest,
        // its intensity target, becomes the screen's white.
        c.m_pqScale = intensityTarget > 0.0f ? 10000.0f / intensityTarget : 1.0f;
        c.m_grey = e.color_space == JXL_COLOR_SPACE_GRAY;
        if (!c.m_grey && !c.setMatrix(e))
            return std::nullopt;
        return c;
    }

    // One pixel's red, green and blue (or grey three times), in place.
    void apply(float* rgb) const {
        double linear[3];
        for (int i = 0; i < 3; ++i)
            linear[i] = ToLinear(rgb[i]);
        for (int i = 0; i < 3; ++i) {
            const double v = m_grey ? linear[i]
                                    : m_matrix[i][0] * linear[0] + m_matrix[i][1] * linear[1] +
                                          m_matrix[i][2] * linear[2];
            rgb[i] = float(SrgbCurve(v));
        }
    }

  private:
    using Matrix = std::array<std::array<double, 3>, 3>;
    struct Xy {
        double x, y;
    };

    double ToLinear(float sample) const {
        const double v = std::clamp(double(sample), 0.0, 1.0);
        switch (m_transfer) {
        case JXL_TRANSFER_FUNCTION_LINEAR:
            return double(sample);
        case JXL_TRANSFER_FUNCTION_SRGB:
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        case JXL_TRANSFER_FUNCTION_709:
            return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1.0 / 0.45);
        case JXL_TRANSFER_FUNCTION_DCI:
            return std::pow(v, 2.6);
        case JXL_TRANSFER_FUNCTION_GAMMA:
            // The encoding's exponent: 1 / 2.2 for a gamma 2.2 picture.
            return std::pow(v, 1.0 / m_gamma);
        case JXL_TRANSFER_FUNCTION_PQ: {
            const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
            const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
            const double p = std::pow(v, 1.0 / m2);
            return std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1.0 / m1) * m_pqScale;
        }
        case JXL_TRANSFER_FUNCTION_HLG: {
            const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
            return v <= 0.5 ? v * v / 3 : (std::exp((v - c) / a) + b) / 12;
        }
        default:
            return v;
        }
    }

    static double SrgbCurve(double v) {
        v = std::clamp(v, 0.0, 1.0); // NaN, too, ends as black
        if (!(v > 0.0))
            return 0.0;
        return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    }

    static Xy WhiteOf(const JxlColorEncoding& e) {
        switch (e.white_point) {
        case JXL_WHITE_POINT_D65:
            return {0.3127, 0.3290};
        case JXL_WHITE_POINT_E:
            return {1.0 / 3, 1.0 / 3};
        case JXL_WHITE_POINT_DCI:
            return {0.314, 0.351};
        default:
            return {e.white_point_xy[0], e.white_point_xy[1]};
        }
    }

    static std::array<Xy, 3> PrimariesOf(const JxlColorEncoding& e) {
        switch (e.primaries) {
        case JXL_PRIMARIES_SRGB:
            return {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}};
        case JXL_PRIMARIES_2100:
            return {{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}}};
        case JXL_PRIMARIES_P3:
            return {{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}};
        default:
            return {{{e.primaries_red_xy[0], e.primaries_red_xy[1]},
                     {e.primaries_green_xy[0], e.primaries_green_xy[1]},
                     {e.primaries_blue_xy[0], e.primaries_blue_xy[1]}}};
        }
    }

    static Matrix Multiply(const Matrix& a, const Matrix& b) {
        Matrix m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    m[i][j] += a[i][k] * b[k][j];
        return m;
    }

    static std::optional<Matrix> Inverse(const Matrix& m) {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        if (!(std::abs(det) > 1e-12))
            return std::nullopt;
        Matrix r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
                r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
            }
        return r;
    }

    static std::array<double, 3> XyzOf(Xy p) { return {p.x / p.y, 1.0, (1 - p.x - p.y) / p.y}; }

    // Linear RGB to XYZ for these primaries and white.
    static std::optional<Matrix> ToXyz(const std::array<Xy, 3>& primaries, Xy white) {
        Matrix p;
        for (int c = 0; c < 3; ++c) {
            if (!(primaries[c].y > 0.0))
                return std::nullopt;
            const auto xyz = XyzOf(primaries[c]);
            for (int i = 0; i < 3; ++i)
                p[i][c] = xyz[i];
        }
        const auto inverse = Inverse(p);
        if (!inverse || !(white.y > 0.0))
            return std::nullopt;
        const auto w = XyzOf(white);
        for (int c = 0; c < 3; ++c) {
            const double s =
                (*inverse)[c][0] * w[0] + (*inverse)[c][1] * w[1] + (*inverse)[c][2] * w[2];
            for (int i = 0; i < 3; ++i)
                p[i][c] *= s;
        }
        return p;
    }

    // The file's linear RGB to linear sRGB, its white carried to D65 by the
    // Bradford transform, as ICC colour management does.
    bool setMatrix(const JxlColorEncoding& e) {
        const Xy d65{0.3127, 0.3290};
        const Xy white = WhiteOf(e);
        const auto from = ToXyz(PrimariesOf(e), white);
        const auto to = ToXyz({{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}}, d65);
        const auto toInverse = to ? Inverse(*to) : std::nullopt;
        if (!from || !toInverse)
            return false;
        const Matrix bradford{
            {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
        const auto bradfordInverse = Inverse(bradford);
        const auto cone = [&](Xy w) {
            const auto xyz = XyzOf(w);
            std::array<double, 3> r{};
            for (int i = 0; i < 3; ++i)
                r[i] = bradford[i][0] * xyz[0] + bradford[i][1] * xyz[1] + bradford[i][2] * xyz[2];
            return r;
        };
        const auto src = cone(white), dst = cone(d65);
        Matrix scale{};
        for (int i = 0; i < 3; ++i)
            scale[i][i] = dst[i] / src[i];
        const Matrix adapt = Multiply(*bradfordInverse, Multiply(scale, bradford));
        m_matrix = Multiply(*toInverse, Multiply(adapt, *from));
        return true;
    }

    JxlTransferFunction m_transfer = JXL_TRANSFER_FUNCTION_SRGB;
    double m_gamma = 1.0;
    double m_pqScale = 1.0;
    bool m_grey = false;
    Matrix m_matrix{};
};

// Where the decoder's rows go, as they are made, by the runner's threads at
// once, in no set order. A picture to be shrunk to the screen is summed into
// blocks straight away and never held at its own size: libjxl then keeps only
// the groups it is working on, not the whole frame.
class Output {
  public:
    // The picture's size as shown, and the factor it shrinks by (1: none).
    bool begin(int width, int height, int factor, bool alpha, QRgb background) {
        m_width = width;
        m_height = height;
        m_k = factor;
        m_alpha = alpha;
        m_background = background;
        if (m_k == 1) {
            // Rows are found from the start of the pixels: the threads must not
            // ask the image for them, which counts each time it is asked.
            image = NewRgb32Image(width, height);
            m_pixels = image.bits();
            m_stride = std::size_t(image.bytesPerLine());
            return !image.isNull();
        }
        m_blocksWide = (width + m_k - 1) / m_k;
        m_blocksHigh = (height + m_k - 1) / m_k;
        const std::size_t sums = std::size_t(m_blocksWide) * std::size_t(m_blocksHigh) * 3;
        if (m_k <= MaxNarrowFactor)
            m_narrow.assign(sums, 0);
        else
            m_wide.assign(sums, 0);
        return true;
    }

    // Rows of num_channels floats from 0 to 1: red, green, blue (alpha).
    void take(std::size_t x, std::size_t y, std::size_t count, const float* pixels) {
        static_assert(std::endian::native == std::endian::little);
        if (y >= std::size_t(m_height) || x > std::size_t(m_width) ||
            count > std::size_t(m_width) - x) {
            outside = true;
            return;
        }
        std::vector<uint8_t> row(count * 4);
        const std::size_t channels = m_alpha ? 4 : 3;
        for (std::size_t i = 0; i < count; ++i) {
            const float* in = pixels + i * channels;
            float rgb[3] = {in[0], in[1], in[2]};
            if (toSrgb)
                toSrgb->apply(rgb);
            uint8_t* out = row.data() + i * 4;
            out[0] = Byte(rgb[2]);
            out[1] = Byte(rgb[1]);
            out[2] = Byte(rgb[0]);
            out[3] = m_alpha ? Byte(in[3]) : 0xff;
        }
        if (m_alpha)
            AlphaOver(int(count), m_background).compose(row.data());
        if (m_k == 1) {
            std::memcpy(m_pixels + y * m_stride + x * 4, row.data(), row.size());
            return;
        }
        if (m_k <= MaxNarrowFactor)
            add(m_narrow.data(), x, y, count, row.data());
        else
            add(m_wide.data(), x, y, count, row.data());
    }

    // The picture, once every row is there.
    bool finish() {
        if (m_k == 1)
            return !image.isNull();
        image = NewRgb32Image(m_blocksWide, m_blocksHigh);
        if (image.isNull())
            return false;
        if (m_k <= MaxNarrowFactor)
            means(m_narrow.data());
        else
            means(m_wide.data());
        std::vector<uint16_t>().swap(m_narrow);
        std::vector<uint32_t>().swap(m_wide);
        return true;
    }

    QImage image;
    std::atomic<bool> outside{false};
    // Set when the decoder's samples are not sRGB and it cannot make them so.
    std::optional<JxlToSrgb> toSrgb;

  private:
    // Sums of up to 16 x 16 bytes fit 16 bits: half the memory for the factors
    // that shrink a photo to a screen.
    static constexpr int MaxNarrowFactor = 16;

    // The bytes of a run of pixels added to the blocks they fall in, one
    // addition a block and channel: the blocks at the ends of the run may be
    // shared with another thread's run.
    template <class Sum>
    void add(Sum* all, std::size_t x, std::size_t y, std::size_t count, const uint8_t* row) {
        Sum* sums = all + (y / std::size_t(m_k)) * std::size_t(m_blocksWide) * 3;
        for (std::size_t i = 0; i < count;) {
            const std::size_t block = (x + i) / std::size_t(m_k);
            const std::size_t end = std::min(count, (block + 1) * std::size_t(m_k) - x);
            Sum b = 0, g = 0, r = 0;
            for (; i < end; ++i) {
                b = Sum(b + row[i * 4]);
                g = Sum(g + row[i * 4 + 1]);
                r = Sum(r + row[i * 4 + 2]);
            }
            std::atomic_ref<Sum>(sums[block * 3]).fetch_add(b, std::memory_order_relaxed);
            std::atomic_ref<Sum>(sums[block * 3 + 1]).fetch_add(g, std::memory_order_relaxed);
            std::atomic_ref<Sum>(sums[block * 3 + 2]).fetch_add(r, std::memory_order_relaxed);
        }
    }

    // The rounded mean of each block, those at the right and bottom edges of
    // what is there.
    template <class Sum> void means(const Sum* all) {
        for (int by = 0; by < m_blocksHigh; ++by) {
            const uint32_t rows = uint32_t(std::min(m_k, m_height - by * m_k));
            const Sum* sums = all + std::size_t(by) * std::size_t(m_blocksWide) * 3;
            auto* out = reinterpret_cast<uint32_t*>(image.scanLine(by));
            for (int bx = 0; bx < m_blocksWide; ++bx) {
                const uint32_t n = rows * uint32_t(std::min(m_k, m_width - bx * m_k));
                const auto mean = [&](int c) { return (uint32_t(sums[bx * 3 + c]) + n / 2) / n; };
                out[bx] = 0xff000000u | mean(2) << 16 | mean(1) << 8 | mean(0);
            }
        }
    }

    // NaN, too, is black.
    static uint8_t Byte(float v) {
        return uint8_t((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f + 0.5f);
    }

    int m_width = 0;
    int m_height = 0;
    int m_k = 1;
    bool m_alpha = false;
    QRgb m_background = 0;
    uint8_t* m_pixels = nullptr;
    std::size_t m_stride = 0;
    int m_blocksWide = 0;
    int m_blocksHigh = 0;
    // Blue, green and red sums of each block, a row of blocks after another.
    std::vector<uint16_t> m_narrow;
    std::vector<uint32_t> m_wide;
};

void TakeRow(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
    static_cast<Output*>(opaque)->take(x, y, count, static_cast<const float*>(pixels));
}

bool IsJxl(const uint8_t* head, std::size_t size) {
    const JxlSignature signature = JxlSignatureCheck(head, size);
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

// A file in linear light, BT.2020 with PQ or any other colour space would show
// its raw samples, far too dark: libjxl is asked for sRGB, which it makes while
// it renders each group, so the rows still stream. Where it cannot, the samples
// are converted here as they come, or left as they are (a colour space that only
// an ICC profile describes, on libjxl 0.7).
void AskForSrgb(JxlDecoder* decoder, bool grey, float intensityTarget, Output& output) {
    const JxlColorEncoding srgb = SrgbEncoding(grey);
    JxlColorEncoding data;
#if ZEB_JXL_HAS_CMS
    if (JxlDecoderSetCms(decoder, *JxlGetDefaultCms()) == JXL_DEC_SUCCESS)
        JxlDecoderSetOutputColorProfile(decoder, &srgb, nullptr, 0);
    const bool described = JxlDecoderGetColorAsEncodedProfile(
                               decoder, JXL_COLOR_PROFILE_TARGET_DATA, &data) == JXL_DEC_SUCCESS;
#else
    JxlDecoderSetPreferredColorProfile(decoder, &srgb);
    const bool described =
        JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &data) == JXL_DEC_SUCCESS;
#endif
    // libjxl 0.11 was seen to hand a losslessly kept file over in its own space
    // even so, as djxl shows it: what libjxl leaves undone is done here.
    if (described)
        output.toSrgb = JxlToSrgb::For(data, intensityTarget);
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

        // Floats, not bytes: libjxl 0.7 converts to bytes only from a whole frame
        // it keeps, three floats a pixel, whereas floats come as each group is done.
        JxlPixelFormat format{3, JXL_TYPE_FLOAT, JXL_NATIVE_ENDIAN, 0};
        Output output;
        bool begun = false;
        bool grey = false;
        float intensityTarget = 0;
        for (;;) {
            switch (JxlDecoderProcessInput(decoder.get())) {
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo info;
                // libjxl puts every frame on a canvas of this size, however small
                // the frames it codes: the file must pay for the canvas.
                if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS ||
                    !AffordablePicture(info.xsize, info.ysize, int64_t(bytes.size())))
                    return PictureResult::Broken;
                grey = info.num_color_channels == 1;
                intensityTarget = info.intensity_target;
                const bool alpha = info.alpha_bits > 0;
                format.num_channels = alpha ? 4 : 3;
                // The size as shown, turned as the file says: a quarter turn
                // exchanges the sides (rows that would fall outside it refuse the
                // picture).
                const bool across = info.orientation >= JXL_ORIENT_TRANSPOSE;
                const int width = int(across ? info.ysize : info.xsize);
                const int height = int(across ? info.xsize : info.ysize);
                // A picture to be shrunk to the screen anyway starts the stretch
                // at about the screen's size.
                const int k =
                    ShrinkFactor(QSize(width, height), request.fitWidth, request.fitHeight);
                if (!output.begin(width, height, k, alpha, request.background))
                    return PictureResult::Broken;
                begun = true;
                break;
            }
            case JXL_DEC_COLOR_ENCODING:
                if (!begun)
                    return PictureResult::Broken;
                AskForSrgb(decoder.get(), grey, intensityTarget, output);
                break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                if (!begun || JxlDecoderSetImageOutCallback(decoder.get(), &format, TakeRow,
                                                            &output) != JXL_DEC_SUCCESS)
                    return PictureResult::Broken;
                break;
            case JXL_DEC_FULL_IMAGE:
                // The first frame is all that is shown.
                if (output.outside || !output.finish())
                    return PictureResult::Broken;
                out.pixels = std::move(output.image);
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
