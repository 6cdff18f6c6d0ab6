#include "platform/picture/AlphaOver.h"
#include "platform/picture/PictureFormat.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/PlainPng.h"
#include "platform/picture/Shrink.h"

#include <bit>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace zeb {
namespace {

struct HeifFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
    void operator()(heif_image* i) const { heif_image_release(i); }
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
template <class T> using Heif = std::unique_ptr<T, HeifFree>;

// Red, green, blue, alpha bytes to blue, green, red, alpha.
void SwapRedBlue(const uint8_t* in, uint8_t* out, int width) {
    static_assert(std::endian::native == std::endian::little);
    const auto* p = reinterpret_cast<const uint32_t*>(in);
    auto* q = reinterpret_cast<uint32_t*>(out);
    for (int x = 0; x < width; ++x) {
        const uint32_t v = p[x];
        q[x] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
    }
}

// HEIC and HEIF files through libheif: the primary picture, turned as the file
// says. AVIF files, HEIF too, went to libavif before.
class HeifLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        uint8_t head[64];
        const std::size_t got = ReadSignature(request.fd, head, sizeof head);
        if (!HasIsoBrand(head, got,
                         {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}))
            return PictureResult::NotMine;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(request.fd, bytes))
            return PictureResult::Broken;
        Heif<heif_context> context(heif_context_alloc());
        if (!context)
            return PictureResult::Broken;
        heif_context_set_maximum_image_size_limit(context.get(), MaxPictureSide);
        heif_image_handle* handle = nullptr;
        if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(),
                                                       nullptr)
                    .code != heif_error_Ok ||
            heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
            return PictureResult::Broken;
        const Heif<heif_image_handle> primary(handle);
        const int width = heif_image_handle_get_width(handle);
        const int height = heif_image_handle_get_height(handle);
        // The size of a grid, too: libheif allocates a grid whole before it
        // decodes a tile, however small the tiles are that its file holds.
        if (!AffordablePicture(width, height, int64_t(bytes.size())))
            return PictureResult::Broken;
        const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
        const Heif<heif_decoding_options> options(heif_decoding_options_alloc());
        if (!options)
            return PictureResult::Broken;
        options->convert_hdr_to_8bit = 1;
        // A damaged picture is refused rather than shown with what could be read.
        options->strict_decoding = 1;
        heif_image* decoded = nullptr;
        if (heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                              options.get())
                .code != heif_error_Ok)
            return PictureResult::Broken;
        const Heif<heif_image> picture(decoded);
        int stride = 0;
        const uint8_t* plane =
            heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
        // Turned by a quarter, the picture is as high as the file said it was wide.
        const int w = heif_image_get_width(decoded, heif_channel_interleaved);
        const int h = heif_image_get_height(decoded, heif_channel_interleaved);
        if (!plane || !AffordablePicture(w, h, int64_t(bytes.size())) ||
            stride < w * (alpha ? 4 : 3))
            return PictureResult::Broken;
        // A picture to be shrunk to the screen anyway is shrunk row by row as it
        // is converted, never held at its own size as well.
        const int k = ShrinkFactor(QSize(w, h), request.fitWidth, request.fitHeight);
        WholeRows whole;
        BoxShrink shrink(k);
        RowTarget& target = k > 1 ? static_cast<RowTarget&>(shrink) : whole;
        if (!target.begin(w, h))
            return PictureResult::Broken;
        AlphaOver over(w, request.background);
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = plane + std::size_t(stride) * std::size_t(y);
            uint8_t* row = target.row(y);
            if (alpha) {
                SwapRedBlue(in, row, w);
                over.compose(row);
            } else {
                ExpandRgb(in, row, w);
            }
            target.rowDone(y);
        }
        out.pixels = std::move(k > 1 ? shrink.image : whole.image);
        return PictureResult::Decoded;
    }
};

} // namespace

const PictureFormat& HeifFormat() {
    static const HeifLoader format;
    return format;
}

} // namespace zeb
