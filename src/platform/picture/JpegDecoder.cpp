#include "platform/picture/JpegDecoder.h"

#include "platform/picture/PixelMemory.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <unistd.h>

namespace zeb {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    bool cutShort = false;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}

// Corrupt-data warnings leave a picture that is still shown, as the toolkit does;
// nothing is printed for them. A file that ends before its last row is another
// matter: libjpeg would pad it with grey, and half a photograph under a grey band
// is no wallpaper, so it is refused like a bitmap cut short.
// A scan that stops at a marker (often the end of a file cut and closed again)
// leaves its remaining rows just as grey.
void EmitMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        reinterpret_cast<ErrorManager*>(cinfo->err)->cutShort = true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Everything that changes after setjmp lives here, outside the frame longjmp
// returns to, so none of it is left indeterminate by the jump.
struct Job {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    PictureResult result = PictureResult::Broken;
};

// The whole picture in memory.
class ImageTarget : public RowTarget {
  public:
    explicit ImageTarget(JpegDecoder::SizeCheck accept) : m_accept(accept) {}
    bool begin(int width, int height) override {
        if (!m_accept(width, height))
            return false;
        image = NewRgb32Image(width, height);
        return !image.isNull();
    }
    uint8_t* row(int y) override { return image.scanLine(y); }
    bool rowDone(int) override { return true; }
    QImage image;

  private:
    JpegDecoder::SizeCheck m_accept;
};

void Run(Job& job, std::FILE* file, int fitWidth, int fitHeight, RowTarget* target,
         QSize* headerSize) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    if (setjmp(job.errors.escape)) {
        job.result = PictureResult::Broken;
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
        cinfo.jpeg_color_space != JCS_RGB) {
        job.result = PictureResult::NotMine;
        return;
    }
    // libjpeg-turbo writes blue, green, red and 0xff: the bytes of an RGB32 pixel.
    cinfo.out_color_space = JCS_EXT_BGRX;
    if (fitWidth > 0 && fitHeight > 0) {
        for (unsigned m = 1; m <= 8; ++m) {
            cinfo.scale_num = m;
            cinfo.scale_denom = 8;
            jpeg_calc_output_dimensions(&cinfo);
            if (cinfo.output_width >= unsigned(fitWidth) &&
                cinfo.output_height >= unsigned(fitHeight))
                break;
        }
    }
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width > unsigned(INT_MAX / 4) ||
        cinfo.output_height > unsigned(INT_MAX))
        return;
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    if (headerSize) {
        *headerSize = QSize(width, height);
        job.result = PictureResult::Decoded;
        return;
    }
    if (!target->begin(width, height))
        return;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height && !job.errors.cutShort) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = target->row(y);
        // Suspension cannot happen with a file source; stop rather than spin.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1 || job.errors.cutShort || !target->rowDone(y))
            break;
    }
    // Broken; the rest of a file that is not there is not waited for.
    if (job.errors.cutShort || cinfo.output_scanline < cinfo.output_height)
        return;
    jpeg_finish_decompress(&cinfo);
    job.result = PictureResult::Decoded;
}

PictureResult Decode(std::FILE* file, int fitWidth, int fitHeight, RowTarget* target,
                     QSize* headerSize) {
    unsigned char magic[3] = {};
    const bool jpeg = std::fread(magic, 1, 3, file) == 3 && magic[0] == 0xFF && magic[1] == 0xD8 &&
                      magic[2] == 0xFF;
    std::rewind(file);
    if (!jpeg)
        return PictureResult::NotMine;

    auto job = std::make_unique<Job>();
    job->cinfo.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = ErrorExit;
    job->errors.base.emit_message = EmitMessage;
    Run(*job, file, fitWidth, fitHeight, target, headerSize);
    // Safe also when creation itself failed: a structure that was never set up
    // has no memory manager and nothing is freed.
    jpeg_destroy_decompress(&job->cinfo);
    std::rewind(file);
    return job->result;
}

} // namespace

PictureResult JpegDecoder::decode(const std::string& path, int fitWidth, int fitHeight,
                                  SizeCheck accept, QImage& out) {
    const int fd = OpenPictureFile(path);
    if (fd < 0)
        return PictureResult::NotMine;
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        return PictureResult::NotMine;
    }
    return decode(file.get(), fitWidth, fitHeight, accept, out);
}

PictureResult JpegDecoder::decode(std::FILE* file, int fitWidth, int fitHeight, SizeCheck accept,
                                  QImage& out) {
    ImageTarget target(accept);
    const PictureResult result = Decode(file, fitWidth, fitHeight, &target, nullptr);
    if (result == PictureResult::Decoded)
        out = std::move(target.image);
    return result;
}

PictureResult JpegDecoder::stream(std::FILE* file, RowTarget& target) {
    return Decode(file, 0, 0, &target, nullptr);
}

PictureResult JpegDecoder::readSize(std::FILE* file, QSize& size) {
    return Decode(file, 0, 0, nullptr, &size);
}

} // namespace zeb
