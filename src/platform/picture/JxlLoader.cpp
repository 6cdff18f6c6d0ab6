#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/Shrink.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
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
            uint8_t* out = row.data() + i * 4;
            out[0] = Byte(in[2]);
            out[1] = Byte(in[1]);
            out[2] = Byte(in[0]);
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

        // Floats, not bytes: libjxl 0.7 converts to bytes only from a whole frame
        // it keeps, three floats a pixel, whereas floats come as each group is done.
        JxlPixelFormat format{3, JXL_TYPE_FLOAT, JXL_NATIVE_ENDIAN, 0};
        Output output;
        bool begun = false;
        for (;;) {
            switch (JxlDecoderProcessInput(decoder.get())) {
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo info;
                // libjxl puts every frame on a canvas of this size, however small
                // the frames it codes: the file must pay for the canvas.
                if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS ||
                    !AffordablePicture(info.xsize, info.ysize, int64_t(bytes.size())))
                    return PictureResult::Broken;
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
