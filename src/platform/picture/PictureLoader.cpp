#include "platform/picture/PictureLoader.h"

#include "platform/picture/BitmapReader.h"
#include "platform/picture/JpegDecoder.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/PngDecoder.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeb {
namespace {

bool AcceptableSize(QSize size) {
    return AcceptablePictureSize(size.width(), size.height());
}

bool AcceptableWidthHeight(int width, int height) {
    return AcceptablePictureSize(width, height);
}

// libjpeg decodes at M/8 of the full size for M = 1..8; the smallest M whose
// output still covers the fit size saves most of the decoding work.
QSize JpegScaledSize(QSize full, int fitWidth, int fitHeight) {
    for (int m = 1; m < 8; ++m) {
        const int w = int((qint64(full.width()) * m + 7) / 8);
        const int h = int((qint64(full.height()) * m + 7) / 8);
        if (w >= fitWidth && h >= fitHeight)
            return {w, h};
    }
    return full;
}

// Every other format, and the JPEG files the lean decoder leaves alone.
bool ReadWithToolkit(QIODevice* device, int fitWidth, int fitHeight, QImage& picture) {
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return false;

    QSize decoded = reader.size();
    if (decoded.isValid() && format == "jpeg" && fitWidth > 0 && fitHeight > 0) {
        const QSize scaled = JpegScaledSize(decoded, fitWidth, fitHeight);
        if (scaled != decoded) {
            reader.setScaledSize(scaled);
            decoded = scaled;
        }
    }
    if (decoded.isValid() && !AcceptableSize(decoded))
        return false;
    return reader.read(&picture) && AcceptableSize(picture.size());
}

// Pixels of the lean bitmap reader straight into an RGB32 picture.
class ImageSink : public PixelSink {
  public:
    uint32_t* allocate(int width, int height) override {
        if (!AcceptablePictureSize(width, height))
            return nullptr;
        image = QImage(width, height, QImage::Format_RGB32);
        return image.isNull() ? nullptr : reinterpret_cast<uint32_t*>(image.bits());
    }
    QImage image;
};

// Windows bitmaps go to the lean reader, which refuses a file that does not hold
// the rows its header claims instead of showing the missing part black.
// NotMine: not a bitmap, or one the reader leaves to the toolkit (RLE).
PictureResult ReadBitmap(int fd, QImage& picture) {
    ImageSink sink;
    const PictureResult result = BitmapReader::readBitmap(fd, sink);
    if (result != PictureResult::Decoded)
        return result;
    // The reader leaves the unused byte 0; an RGB32 pixel has it 0xff.
    const qsizetype count = qsizetype(sink.image.width()) * sink.image.height();
    auto* p = reinterpret_cast<uint32_t*>(sink.image.bits());
    for (qsizetype i = 0; i < count; ++i)
        p[i] |= 0xff000000u;
    picture = std::move(sink.image);
    return PictureResult::Decoded;
}

} // namespace

// Halving, as from 4K to full HD: the rounded mean of each 2 x 2 block, from the
// column sums of two rows (four 16-bit sums a pixel), written as 32-bit pixels.
// Returns how many pixels were written: the odd column at the end, if any, is
// left to the caller.
namespace {
int HalveColumns(const uint16_t* columns, int width, uint8_t* out) {
    const int pairs = width / 2;
    int ox = 0;
#if defined(__SSE2__)
    const __m128i two = _mm_set1_epi16(2);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; ox + 2 <= pairs; ox += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + ox * 8));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + ox * 8 + 8));
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
        const __m128i pixels = _mm_or_si128(_mm_packus_epi16(means, means), opaque);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + ox * 4), pixels);
    }
#endif
    for (; ox < pairs; ++ox) {
        for (int c = 0; c < 3; ++c)
            out[ox * 4 + c] = uint8_t((columns[ox * 8 + c] + columns[ox * 8 + 4 + c] + 2) >> 2);
        out[ox * 4 + 3] = 0xff;
    }
    return pairs;
}
} // namespace

// Averages each k x k block of the streamed rows into one pixel, so that a picture
// about to be shrunk to the screen is never whole in memory at its own size. The
// blocks at the right and bottom edges average what is there.
class BoxShrink : public RowTarget {
  public:
    explicit BoxShrink(int factor) : m_k(factor) {}

    bool begin(int width, int height) override {
        // Column sums of k rows of bytes fit 16 bits, and the means stay exact.
        if (m_k > MaxFactor)
            return false;
        m_width = width;
        m_height = height;
        image = NewRgb32Image((width + m_k - 1) / m_k, (height + m_k - 1) / m_k);
        m_row.resize(std::size_t(width) * 4);
        m_columns.assign(std::size_t(width) * 4, 0);
        return !image.isNull();
    }

    uint8_t* row(int) override { return m_row.data(); }

    bool rowDone(int y) override {
        // Down the columns first: a plain byte-wise sum the compiler vectorises.
        uint16_t* __restrict columns = m_columns.data();
        const uint8_t* __restrict bytes = m_row.data();
        for (std::size_t i = 0, n = m_row.size(); i < n; ++i)
            columns[i] = uint16_t(columns[i] + bytes[i]);
        if ((y + 1) % m_k != 0 && y != m_height - 1)
            return true;
        const uint32_t rows = uint32_t(y % m_k + 1);
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y / m_k));
        const uint32_t full = rows * uint32_t(m_k);
        const uint64_t fullReciprocal = Reciprocal(full);
        int ox = 0, x = 0;
        if (m_k == 2 && rows == 2) {
            ox = HalveColumns(columns, m_width, reinterpret_cast<uint8_t*>(out));
            x = ox * 2;
        }
        for (; ox < image.width(); ++ox) {
            uint32_t b = 0, g = 0, r = 0;
            const int end = std::min(x + m_k, m_width);
            const uint32_t n = rows * uint32_t(end - x);
            const uint64_t reciprocal = n == full ? fullReciprocal : Reciprocal(n);
            for (; x < end; ++x) {
                b += columns[std::size_t(x) * 4];
                g += columns[std::size_t(x) * 4 + 1];
                r += columns[std::size_t(x) * 4 + 2];
            }
            out[ox] = 0xff000000u | Mean(r, n, reciprocal) << 16 | Mean(g, n, reciprocal) << 8 |
                      Mean(b, n, reciprocal);
        }
        std::fill(m_columns.begin(), m_columns.end(), 0);
        return true;
    }

    QImage image;
    static constexpr int MaxFactor = 255;

  private:
    // The rounded mean (sum + n / 2) / n by a multiplication: exact here, as the
    // error of the reciprocal stays below 1 / n while n is below 2^16.
    static uint64_t Reciprocal(uint32_t n) { return (uint64_t(1) << 40) / n + 1; }
    static uint32_t Mean(uint32_t sum, uint32_t n, uint64_t reciprocal) {
        return uint32_t((uint64_t(sum + n / 2) * reciprocal) >> 40);
    }

    int m_k;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_row;
    std::vector<uint16_t> m_columns;
};

// The largest whole factor by which a picture can shrink and still cover the fit
// size; 1 when it cannot.
int ShrinkFactor(QSize picture, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0)
        return 1;
    const int factor = std::min(picture.width() / fitWidth, picture.height() / fitHeight);
    return std::clamp(factor, 1, BoxShrink::MaxFactor);
}

// Pixels with an alpha channel composed over the background, any other format
// converted: the surface holds Format_RGB32 only.
void MakeOpaque(QImage& picture, QRgb background) {
    if (picture.hasAlphaChannel()) {
        // Transparent parts of an icon show the background.
        QImage composed(picture.width(), picture.height(), QImage::Format_RGB32);
        composed.fill(background);
        QPainter painter(&composed);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = std::move(composed);
    } else if (picture.format() != QImage::Format_RGB32) {
        picture.convertTo(QImage::Format_RGB32);
    }
}

// A PNG through libspng, or through the toolkit when libspng gives it up.
PictureResult ReadPng(std::FILE* file, QRgb background, QImage& picture) {
    PictureResult result = PngDecoder::decode(file, background, picture);
    if (result != PictureResult::NotMine)
        return result;
    QFile device;
    if (::lseek(::fileno(file), 0, SEEK_SET) != 0 ||
        !device.open(::fileno(file), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ||
        !ReadWithToolkit(&device, 0, 0, picture))
        return PictureResult::Broken;
    MakeOpaque(picture, background);
    return PictureResult::Decoded;
}

DeferredPicture::DeferredPicture(Format format, std::string path, QSize size, QRgb background,
                                 File file)
    : m_format(format), m_path(std::move(path)), m_size(size), m_background(background),
      m_file(std::move(file)) {}

std::FILE* DeferredPicture::open() {
    if (!m_file) {
        const int fd = OpenPictureFile(m_path);
        if (fd >= 0) {
            m_file.reset(::fdopen(fd, "rb"));
            if (!m_file)
                ::close(fd);
        }
    }
    return m_file.get();
}

bool DeferredPicture::decode(QImage& out) {
    std::FILE* file = open();
    QImage picture;
    if (!file ||
        JpegDecoder::decode(file, 0, 0, AcceptableWidthHeight, picture) != PictureResult::Decoded ||
        picture.size() != m_size)
        return false;
    out = std::move(picture);
    return true;
}

PictureResult DeferredPicture::stream(RowTarget& target) {
    std::FILE* file = open();
    if (!file)
        return PictureResult::Broken;
    return m_format == Format::Png ? PngDecoder::stream(file, m_background, target)
                                   : JpegDecoder::stream(file, target);
}

bool LoadPicture(const std::string& path, int fitWidth, int fitHeight, QRgb background,
                 QSize deferBeyond, LoadedPicture& out) {
    // One descriptor for every loader: a file removed or replaced after this point
    // is still read whole, and a named pipe is never waited on.
    const int fd = OpenPictureFile(path);
    if (fd < 0)
        return false;
    DeferredPicture::File file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        ::close(fd);
        return false;
    }

    QImage picture;
    PictureResult result = ReadBitmap(fd, picture);
    if (result == PictureResult::NotMine && deferBeyond.isValid()) {
        // A picture larger than the screen is decoded when its pixels are needed:
        // saved as a bitmap it is streamed, and only the screen's parts are kept.
        QSize size;
        bool streamable = false;
        DeferredPicture::Format format = DeferredPicture::Format::Jpeg;
        if (JpegDecoder::readSize(file.get(), size) == PictureResult::Decoded) {
            streamable = true;
        } else if (PngDecoder::readSize(file.get(), size, streamable) == PictureResult::Decoded) {
            format = DeferredPicture::Format::Png;
        }
        if (streamable && AcceptableSize(size) &&
            (size.width() > deferBeyond.width() || size.height() > deferBeyond.height())) {
            out.pixels = QImage();
            out.deferred =
                std::make_shared<DeferredPicture>(format, path, size, background, std::move(file));
            return true;
        }
    }
    if (result == PictureResult::NotMine)
        result =
            JpegDecoder::decode(file.get(), fitWidth, fitHeight, AcceptableWidthHeight, picture);
    if (result == PictureResult::NotMine && fitWidth > 0 && fitHeight > 0) {
        // A PNG at least twice the fit size is shrunk while it streams, as libjpeg
        // does with a JPEG: the stretch that follows starts from a picture of
        // about the screen's size.
        QSize size;
        bool streamable = false;
        if (PngDecoder::readSize(file.get(), size, streamable) == PictureResult::Decoded &&
            streamable) {
            if (const int k = ShrinkFactor(size, fitWidth, fitHeight); k > 1) {
                BoxShrink shrink(k);
                if (PngDecoder::stream(file.get(), background, shrink) == PictureResult::Decoded) {
                    picture = std::move(shrink.image);
                    result = PictureResult::Decoded;
                }
            }
        }
    }
    if (result == PictureResult::NotMine)
        result = PngDecoder::decode(file.get(), background, picture);
    switch (result) {
    case PictureResult::Decoded:
        break;
    case PictureResult::Broken:
        return false;
    case PictureResult::NotMine: {
        // The stream may have read ahead and rewound only its own buffer.
        QFile device;
        if (::lseek(fd, 0, SEEK_SET) != 0 ||
            !device.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ||
            !ReadWithToolkit(&device, fitWidth, fitHeight, picture))
            return false;
        break;
    }
    }

    MakeOpaque(picture, background);
    out.pixels = std::move(picture);
    out.deferred.reset();
    return true;
}

} // namespace zeb
