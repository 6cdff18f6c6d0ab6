#include "platform/picture/PngDecoder.h"

#include "platform/picture/PixelMemory.h"
#include "platform/picture/PlainPng.h"

#include <QPainter>
#include <bit>
#include <cstring>
#include <memory>
#include <spng.h>
#include <vector>

namespace zeb {
namespace {

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// How the rows of one picture are read and finished into 32-bit pixels. The
// finishing follows what the toolkit's reader and the surface do with the same
// picture, pixel for pixel, so a PNG shows the same whichever path reads it.
struct Layout {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    bool deep = false;  // 16 bits a channel: read as RGBA16
    bool alpha = false; // an alpha channel or a transparent colour
    bool rgb = false;   // 8-bit red, green, blue and nothing else: read as it is stored
    bool plain = false; // rgb, not interlaced, and every chunk before the pixels sound
    int format() const {
        return deep ? SPNG_FMT_RGBA16 : rgb && !interlaced ? SPNG_FMT_RGB8 : SPNG_FMT_RGBA8;
    }
    std::size_t rowBytes() const {
        return std::size_t(width) * (deep ? 8 : rgb && !interlaced ? 3 : 4);
    }
};

bool IsPng(std::FILE* file) {
    static const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char magic[8] = {};
    const bool png = std::fread(magic, 1, 8, file) == 8 && std::memcmp(magic, Signature, 8) == 0;
    std::rewind(file);
    return png;
}

// A context reading `file` from its start, with its header read into `layout`.
PictureResult Open(std::FILE* file, Context& ctx, Layout& layout) {
    if (!IsPng(file))
        return PictureResult::NotMine;
    // The stream's own checksum is kept: it is what catches a damaged byte in the
    // last IDAT, whose CRC nothing reads once the rows are all out.
    ctx.reset(spng_ctx_new(0));
    if (!ctx)
        return PictureResult::NotMine;
    // As libpng does: a damaged ancillary chunk is dropped, not the picture.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_image_limits(ctx.get(), MaxPictureSide, MaxPictureSide);
    spng_set_chunk_limits(ctx.get(), std::size_t(64) << 20, std::size_t(64) << 20);
    spng_ihdr ihdr{};
    if (spng_set_png_file(ctx.get(), file) != 0)
        return PictureResult::NotMine;
    const int error = spng_get_ihdr(ctx.get(), &ihdr);
    if (error == SPNG_EWIDTH || error == SPNG_EHEIGHT || error == SPNG_EUSER_WIDTH ||
        error == SPNG_EUSER_HEIGHT)
        return PictureResult::Broken;
    if (error != 0)
        return PictureResult::NotMine;
    if (!AcceptablePictureSize(ihdr.width, ihdr.height))
        return PictureResult::Broken;
    const bool grey = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE ||
                      ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    layout.width = int(ihdr.width);
    layout.height = int(ihdr.height);
    layout.interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    layout.deep = ihdr.bit_depth == 16;
    if (layout.deep && (grey || layout.interlaced))
        return PictureResult::NotMine;
    spng_trns trns{};
    // Asking for the transparent colour reads every chunk up to the pixels.
    const int trnsError = spng_get_trns(ctx.get(), &trns);
    layout.alpha = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                   ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || trnsError == 0;
    layout.rgb = !layout.alpha && !layout.deep && ihdr.bit_depth == 8 &&
                 ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR;
    layout.plain = layout.rgb && !layout.interlaced && trnsError == SPNG_ECHUNKAVAIL;
    return PictureResult::Decoded;
}

// RGBA bytes to blue, green, red, alpha: the bytes of a 32-bit pixel.
void SwapRedBlue(uint8_t* row, int width) {
    static_assert(std::endian::native == std::endian::little);
    auto* p = reinterpret_cast<uint32_t*>(row);
    for (int x = 0; x < width; ++x) {
        const uint32_t v = p[x];
        p[x] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
    }
}

// Turns decoded rows into the 32-bit rows of the surface. Rows with alpha (and
// 16-bit rows) go through the toolkit's own conversion and composition one row
// at a time: exactly what it does for a whole picture, without the whole picture.
class Finisher {
  public:
    Finisher(const Layout& layout, QRgb background)
        : m_layout(layout), m_background(background), m_scratch(layout.rowBytes()) {}

    // Where row y is decoded to: straight into the target when nothing more
    // than swapping red and blue in place is needed.
    uint8_t* decodeInto(uint8_t* target) {
        return plain() && !threeBytes() ? target : m_scratch.data();
    }

    void finish(const uint8_t* decoded, uint8_t* target) {
        const int w = m_layout.width;
        if (threeBytes()) {
            ExpandRgb(decoded, target, w);
            return;
        }
        if (plain()) {
            SwapRedBlue(target, w); // decoded == target
            return;
        }
        QImage out(target, w, 1, w * 4, QImage::Format_RGB32);
        if (m_layout.deep) {
            const QImage in(decoded, w, 1, int(m_layout.rowBytes()),
                            m_layout.alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
            if (!m_layout.alpha) {
                const QImage converted = in.convertToFormat(QImage::Format_RGB32);
                std::memcpy(target, converted.constScanLine(0), std::size_t(w) * 4);
                return;
            }
            compose(out, in);
            return;
        }
        if (decoded != m_scratch.data())
            std::memcpy(m_scratch.data(), decoded, std::size_t(w) * 4);
        SwapRedBlue(m_scratch.data(), w);
        compose(out, QImage(m_scratch.data(), w, 1, w * 4, QImage::Format_ARGB32));
    }

  private:
    bool plain() const { return !m_layout.deep && !m_layout.alpha; }
    bool threeBytes() const { return m_layout.format() == SPNG_FMT_RGB8; }
    void compose(QImage& out, const QImage& in) {
        out.fill(m_background);
        QPainter painter(&out);
        painter.drawImage(0, 0, in);
    }

    Layout m_layout;
    QRgb m_background;
    std::vector<uint8_t> m_scratch;
};

// Decodes row by row into `target`; the context has its header read from `file`.
PictureResult StreamRows(std::FILE* file, spng_ctx* ctx, const Layout& layout, QRgb background,
                         RowTarget& target) {
    if (layout.plain) {
        const PictureResult result = StreamPlainPng(file, layout.width, layout.height, target);
        if (result != PictureResult::NotMine)
            return result;
    }
    if (spng_decode_image(ctx, nullptr, 0, layout.format(),
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
        return PictureResult::Broken;
    Finisher finisher(layout, background);
    for (int y = 0; y < layout.height; ++y) {
        uint8_t* row = target.row(y);
        uint8_t* decoded = finisher.decodeInto(row);
        const int error = spng_decode_row(ctx, decoded, layout.rowBytes());
        if (error != 0 && !(error == SPNG_EOI && y == layout.height - 1))
            return PictureResult::Broken;
        finisher.finish(decoded, row);
        if (!target.rowDone(y))
            return PictureResult::Broken;
    }
    return PictureResult::Decoded;
}

} // namespace

PictureResult PngDecoder::readSize(std::FILE* file, QSize& size, bool& streamable) {
    Context ctx;
    Layout layout;
    const PictureResult result = Open(file, ctx, layout);
    ctx.reset();
    std::rewind(file);
    if (result == PictureResult::Decoded) {
        size = QSize(layout.width, layout.height);
        streamable = !layout.interlaced;
    }
    return result;
}

PictureResult PngDecoder::decode(std::FILE* file, QRgb background, QImage& out) {
    Context ctx;
    Layout layout;
    PictureResult result = Open(file, ctx, layout);
    WholeRows rows;
    if (result == PictureResult::Decoded && !rows.begin(layout.width, layout.height))
        result = PictureResult::Broken;
    if (result == PictureResult::Decoded && layout.interlaced) {
        // The passes fill rows all over the picture: decoded whole in place (4
        // bytes a pixel, as the finished rows), then finished row by row.
        const std::size_t bytes = std::size_t(rows.image.sizeInBytes());
        if (spng_decode_image(ctx.get(), rows.image.bits(), bytes, layout.format(),
                              SPNG_DECODE_TRNS) != 0) {
            result = PictureResult::NotMine;
        } else {
            Finisher finisher(layout, background);
            for (int y = 0; y < layout.height; ++y)
                finisher.finish(rows.image.scanLine(y), rows.image.scanLine(y));
        }
    } else if (result == PictureResult::Decoded) {
        // A file that libspng gives up on goes to the toolkit, which may still
        // show it as it did before this decoder existed.
        if (StreamRows(file, ctx.get(), layout, background, rows) != PictureResult::Decoded)
            result = PictureResult::NotMine;
    }
    ctx.reset();
    std::rewind(file);
    if (result == PictureResult::Decoded)
        out = std::move(rows.image);
    return result;
}

PictureResult PngDecoder::stream(std::FILE* file, QRgb background, RowTarget& target) {
    Context ctx;
    Layout layout;
    PictureResult result = Open(file, ctx, layout);
    if (result == PictureResult::Decoded && layout.interlaced)
        result = PictureResult::NotMine;
    if (result == PictureResult::Decoded)
        result = target.begin(layout.width, layout.height)
                     ? StreamRows(file, ctx.get(), layout, background, target)
                     : PictureResult::Broken;
    ctx.reset();
    std::rewind(file);
    return result;
}

} // namespace zeb
