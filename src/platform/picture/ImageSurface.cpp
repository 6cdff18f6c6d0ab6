#include "platform/picture/ImageSurface.h"

#include "platform/AtomicFile.h"
#include "platform/Services.h"
#include "platform/picture/BitmapReader.h"
#include "platform/picture/JpegDecoder.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/SavedBitmap.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace zeb {
namespace {

bool AcceptableSize(QSize size) {
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (size.width() > ImageSurface::MaxSide || size.height() > ImageSurface::MaxSide)
        return false;
    return qint64(size.width()) * size.height() * 4 <= ImageSurface::MaxBytes;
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

// SRCCOPY of a w x h block, clipped to both images. memmove, and the row order
// chosen by direction, keep it right when source and destination are one image.
void CopyBlock(QImage& dst, int dstX, int dstY, const QImage& src, int srcX, int srcY, int width,
               int height) {
    // 64-bit so that no coordinate a caller passes can overflow while clipping.
    qint64 dx = dstX, dy = dstY, sx = srcX, sy = srcY, w = width, h = height;
    const qint64 left = std::max(-sx, -dx);
    if (left > 0) {
        sx += left;
        dx += left;
        w -= left;
    }
    const qint64 top = std::max(-sy, -dy);
    if (top > 0) {
        sy += top;
        dy += top;
        h -= top;
    }
    w = std::min({w, src.width() - sx, dst.width() - dx});
    h = std::min({h, src.height() - sy, dst.height() - dy});
    if (w <= 0 || h <= 0)
        return;
    const std::size_t bytes = std::size_t(w) * 4;
    const bool upward = &dst == &src && dy > sy;
    for (qint64 i = 0; i < h; ++i) {
        const int row = int(upward ? h - 1 - i : i);
        std::memmove(dst.scanLine(dy + row) + std::size_t(dx) * 4,
                     src.constScanLine(sy + row) + std::size_t(sx) * 4, bytes);
    }
}

// Writes the whole of every buffer, resuming after a short or interrupted write.
bool WriteRows(int fd, iovec* rows, int count) {
    while (count > 0) {
        const ssize_t n = ::writev(fd, rows, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        std::size_t done = std::size_t(n);
        while (count > 0 && done >= rows->iov_len) {
            done -= rows->iov_len;
            ++rows;
            --count;
        }
        if (count > 0) {
            rows->iov_base = static_cast<uint8_t*>(rows->iov_base) + done;
            rows->iov_len -= done;
        }
    }
    return true;
}

void PutU16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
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
    // Headers are outside input: a few bytes can claim a picture of gigabytes.
    if (decoded.isValid() && !AcceptableSize(decoded))
        return false;
    return reader.read(&picture) && AcceptableSize(picture.size());
}

// Pixels of the lean bitmap reader straight into an RGB32 picture.
class ImageSink : public PixelSink {
  public:
    uint32_t* allocate(int width, int height) override {
        if (!AcceptableSize(QSize(width, height)))
            return nullptr;
        image = QImage(width, height, QImage::Format_RGB32);
        return image.isNull() ? nullptr : reinterpret_cast<uint32_t*>(image.bits());
    }
    QImage image;
};

// Windows bitmaps go to the lean reader, which refuses a file that does not hold
// the rows its header claims instead of showing the missing part black.
// NotMine: not a bitmap, or one the reader leaves to the toolkit (RLE).
JpegDecoder::Result ReadBitmap(int fd, QImage& picture) {
    ImageSink sink;
    switch (BitmapReader::readBitmap(fd, sink)) {
    case BitmapReader::Result::Decoded:
        break;
    case BitmapReader::Result::Broken:
        return JpegDecoder::Result::Broken;
    case BitmapReader::Result::NotMine:
        return JpegDecoder::Result::NotMine;
    }
    // The reader leaves the unused byte 0; an RGB32 pixel has it 0xff.
    const qsizetype count = qsizetype(sink.image.width()) * sink.image.height();
    auto* p = reinterpret_cast<uint32_t*>(sink.image.bits());
    for (qsizetype i = 0; i < count; ++i)
        p[i] |= 0xff000000u;
    picture = std::move(sink.image);
    return JpegDecoder::Result::Decoded;
}

constexpr uint32_t HeaderBytes = 14 + 40;

// In memory that faults in by huge pages where it can: every page is written at once.
QImage NewRgb32(int width, int height) {
    void* memory = AllocatePixels(std::size_t(width) * std::size_t(height) * 4);
    if (!memory)
        return QImage();
    return QImage(static_cast<uchar*>(memory), width, height, width * 4, QImage::Format_RGB32,
                  FreePixels, memory);
}

// The file and information headers of a 32-bit bottom-up bitmap; false when the
// picture is too big for the format's 32-bit file size.
bool BitmapHeader(uint8_t (&header)[HeaderBytes], int width, int height) {
    // 32 bits a pixel, as the display holds them: the rows of the surface go to
    // the file as they are, with no conversion and no padding.
    const uint64_t dataBytes = uint64_t(width) * 4 * uint64_t(height);
    if (dataBytes + HeaderBytes > UINT32_MAX)
        return false;
    std::memset(header, 0, HeaderBytes);
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, uint32_t(dataBytes + HeaderBytes));
    PutU32(header + 10, HeaderBytes);
    PutU32(header + 14, 40);
    PutU32(header + 18, uint32_t(width));
    PutU32(header + 22, uint32_t(height)); // positive: rows stored bottom-up
    PutU16(header + 26, 1);
    PutU16(header + 28, 32);
    PutU32(header + 34, uint32_t(dataBytes));
    PutU32(header + 38, 3780); // 96 dots per inch
    PutU32(header + 42, 3780);
    return true;
}

bool PWriteAll(int fd, const uint8_t* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        offset += n;
    }
    return true;
}

// Decoded rows straight into a bitmap file, and into the parts of the picture a
// screen shows. The file stores rows bottom-up, so a band of rows is laid out
// last row first and goes to its place in the file in one write.
class BitmapStream : public JpegDecoder::RowTarget {
  public:
    BitmapStream(int fd, QSize size, const std::vector<QRect>& shown)
        : m_fd(fd), m_size(size), m_shown(shown) {}

    bool begin(int width, int height) override {
        uint8_t header[HeaderBytes];
        if (QSize(width, height) != m_size || !BitmapHeader(header, width, height))
            return false;
        m_rowBytes = std::size_t(width) * 4;
        // Writes of a few megabytes: few calls, yet a small buffer.
        m_bandRows = int(
            std::clamp<std::size_t>((std::size_t(4) << 20) / m_rowBytes, 1, std::size_t(height)));
        m_band.reset(static_cast<uint8_t*>(AllocatePixels(m_rowBytes * std::size_t(m_bandRows))));
        if (!m_band)
            return false;
        for (const QRect& r : m_shown) {
            m_parts.push_back({NewRgb32(r.width(), r.height()), r.topLeft()});
            if (m_parts.back().pixels.isNull())
                return false;
        }
        return PWriteAll(m_fd, header, HeaderBytes, 0);
    }

    uint8_t* row(int y) override {
        return m_band.get() + std::size_t(m_bandRows - 1 - y % m_bandRows) * m_rowBytes;
    }

    bool rowDone(int y) override {
        const uint8_t* pixels = row(y);
        for (SavedBitmap::Part& part : m_parts) {
            const int top = part.origin.y();
            if (y >= top && y < top + part.pixels.height())
                std::memcpy(part.pixels.scanLine(y - top),
                            pixels + std::size_t(part.origin.x()) * 4,
                            std::size_t(part.pixels.width()) * 4);
        }
        if (y % m_bandRows != m_bandRows - 1 && y != m_size.height() - 1)
            return true;
        const int count = y % m_bandRows + 1;
        return PWriteAll(m_fd, m_band.get() + std::size_t(m_bandRows - count) * m_rowBytes,
                         std::size_t(count) * m_rowBytes,
                         off_t(HeaderBytes + std::size_t(m_size.height() - 1 - y) * m_rowBytes));
    }

    std::vector<SavedBitmap::Part> takeParts() { return std::move(m_parts); }

  private:
    struct Release {
        void operator()(uint8_t* p) const { FreePixels(p); }
    };
    int m_fd;
    QSize m_size;
    std::vector<QRect> m_shown;
    std::size_t m_rowBytes = 0;
    int m_bandRows = 1;
    std::unique_ptr<uint8_t, Release> m_band;
    std::vector<SavedBitmap::Part> m_parts;
};

// The screen, when the program knows it: the largest of its monitors, whose
// parts of a big picture cover what every smaller one shows.
QSize ScreenSize() {
    if (!host().screen)
        return QSize();
    const PixelSize size = host().screen->largestMonitor();
    return QSize(size.width, size.height);
}

} // namespace

// A JPEG picture whose pixels have not been decoded yet.
struct ImageSurface::Deferred {
    std::string path;
    QSize size;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};

    // The file as it was loaded; once streamed and closed, it is opened again.
    std::FILE* open() {
        if (!file) {
            const int fd = OpenPictureFile(path);
            if (fd >= 0) {
                file.reset(::fdopen(fd, "rb"));
                if (!file)
                    ::close(fd);
            }
        }
        return file.get();
    }
};

ImageSurface::ImageSurface(Rgb background, bool autoSize)
    : m_background(qRgb(background.r, background.g, background.b)), m_autoSize(autoSize) {
    // Qt's own ceiling would refuse ordinary large photographs; ours is checked
    // against every header before decoding.
    QImageReader::setAllocationLimit(int(MaxBytes >> 20));
}

void ImageSurface::move(int x, int y) {
    m_x = x;
    m_y = y;
}

void ImageSurface::resize(int width, int height) {
    width = std::clamp(width, 0, MaxSide);
    height = std::clamp(height, 0, MaxSide);
    if (width == m_width && height == m_height)
        return;
    decodeDeferred();
    if (!m_image.isNull()) {
        // The persistent drawing keeps what fits; new area shows the background.
        QImage resized = filled(width, height);
        CopyBlock(resized, 0, 0, m_image, 0, 0, width, height);
        m_image = std::move(resized);
    }
    m_width = width;
    m_height = height;
}

void ImageSurface::clear() {
    m_image = QImage();
    m_deferred.reset();
}

void ImageSurface::decodeDeferred() const {
    if (!m_deferred)
        return;
    const std::shared_ptr<Deferred> deferred = std::move(m_deferred);
    m_deferred.reset();
    QImage picture;
    std::FILE* file = deferred->open();
    const auto accept = [](int w, int h) { return AcceptableSize(QSize(w, h)); };
    const bool decoded =
        file && JpegDecoder::decode(file, 0, 0, accept, picture) == JpegDecoder::Result::Decoded &&
        picture.size() == deferred->size;
    if (decoded && picture.size() == QSize(m_width, m_height) && m_deferredWidth == m_width &&
        m_deferredHeight == m_height) {
        m_image = std::move(picture);
        return;
    }
    // A picture that can no longer be decoded leaves the background.
    m_image = filled(m_width, m_height);
    if (decoded)
        CopyBlock(m_image, 0, 0, picture, 0, 0, m_deferredWidth, m_deferredHeight);
}

QImage ImageSurface::filled(int width, int height) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(m_background);
    return image;
}

QImage ImageSurface::image() const {
    decodeDeferred();
    return m_image.isNull() ? filled(m_width, m_height) : m_image;
}

QImage& ImageSurface::pixels() {
    decodeDeferred();
    if (m_image.isNull())
        m_image = filled(m_width, m_height);
    return m_image;
}

bool ImageSurface::loadPicture(const std::string& path, int fitWidth, int fitHeight) {
    // One descriptor for every loader: a file removed or replaced after this point
    // is still read whole, and a named pipe is never waited on.
    const int fd = OpenPictureFile(path);
    if (fd < 0)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        ::close(fd);
        return false;
    }

    QImage picture;
    const auto accept = [](int w, int h) { return AcceptableSize(QSize(w, h)); };
    JpegDecoder::Result result = ReadBitmap(fd, picture);
    if (result == JpegDecoder::Result::NotMine && fitWidth <= 0 && m_autoSize) {
        // A JPEG larger than the screen is decoded when its pixels are needed:
        // saved as a bitmap it is streamed, and only the screen's parts are kept.
        QSize size;
        const QSize screen = ScreenSize();
        if (JpegDecoder::readSize(file.get(), size) == JpegDecoder::Result::Decoded &&
            AcceptableSize(size) && screen.isValid() &&
            (size.width() > screen.width() || size.height() > screen.height())) {
            m_image = QImage();
            m_deferred = std::make_shared<Deferred>(Deferred{path, size, std::move(file)});
            m_width = m_deferredWidth = size.width();
            m_height = m_deferredHeight = size.height();
            return true;
        }
    }
    if (result == JpegDecoder::Result::NotMine)
        result = JpegDecoder::decode(file.get(), fitWidth, fitHeight, accept, picture);
    switch (result) {
    case JpegDecoder::Result::Decoded:
        break;
    case JpegDecoder::Result::Broken:
        return false;
    case JpegDecoder::Result::NotMine: {
        // The stream may have read ahead and rewound only its own buffer.
        QFile device;
        if (::lseek(fd, 0, SEEK_SET) != 0 ||
            !device.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ||
            !ReadWithToolkit(&device, fitWidth, fitHeight, picture))
            return false;
        break;
    }
    }

    if (picture.hasAlphaChannel()) {
        // Transparent parts of an icon show this surface's background.
        QImage composed = filled(picture.width(), picture.height());
        QPainter painter(&composed);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = std::move(composed);
    } else if (picture.format() != QImage::Format_RGB32) {
        picture.convertTo(QImage::Format_RGB32);
    }

    if (m_autoSize) {
        m_width = picture.width();
        m_height = picture.height();
        m_image = std::move(picture);
        m_deferred.reset();
    } else {
        CopyBlock(pixels(), 0, 0, picture, 0, 0, picture.width(), picture.height());
    }
    return true;
}

void ImageSurface::bitBlt(int dx, int dy, int w, int h, const PictureSurface& src, int sx, int sy) {
    if (&src == this) {
        QImage& own = pixels();
        CopyBlock(own, dx, dy, own, sx, sy, w, h);
        return;
    }
    const auto* source = dynamic_cast<const ImageSurface*>(&src);
    if (!source)
        return;
    if (source->m_deferred && dx == 0 && dy == 0 && sx == 0 && sy == 0) {
        const int cw = std::min({w, source->m_width, m_width});
        const int ch = std::min({h, source->m_height, m_height});
        // A deferred picture onto a surface that shows only its background: the
        // top-left of the picture is still to be decoded, here as well.
        if (!m_deferred && m_image.isNull() && source->m_deferredWidth == source->m_width &&
            source->m_deferredHeight == source->m_height) {
            if (cw > 0 && ch > 0) {
                m_deferred = source->m_deferred;
                m_deferredWidth = cw;
                m_deferredHeight = ch;
            }
            return;
        }
        // Copying back the very pixels this surface shows changes nothing.
        if (m_deferred == source->m_deferred && m_deferredWidth == m_width &&
            m_deferredHeight == m_height && cw <= source->m_deferredWidth &&
            ch <= source->m_deferredHeight)
            return;
    }
    // A whole surface onto a whole surface of the same size: share the pixels.
    if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && source->m_width == m_width &&
        source->m_height == m_height && w >= m_width && h >= m_height) {
        m_image = source->image();
        m_deferred.reset();
        return;
    }
    const QImage from = source->image();
    CopyBlock(pixels(), dx, dy, from, sx, sy, w, h);
}

void ImageSurface::stretchBlt(int dx, int dy, int dw, int dh, const PictureSurface& src, int sx,
                              int sy, int sw, int sh) {
    const auto* source = dynamic_cast<const ImageSurface*>(&src);
    if (!source || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    for (int v : {dx, dy, dw, dh, sx, sy, sw, sh}) {
        if (v < -2 * MaxSide || v > 2 * MaxSide)
            return;
    }
    // Negative extents mirror, as they do for the system's stretch.
    bool flipX = false;
    bool flipY = false;
    if (dw < 0) {
        dx += dw;
        dw = -dw;
        flipX = !flipX;
    }
    if (dh < 0) {
        dy += dh;
        dh = -dh;
        flipY = !flipY;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        flipX = !flipX;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        flipY = !flipY;
    }
    if (dw > MaxSide || dh > MaxSide || qint64(dw) * dh * 4 > MaxBytes ||
        qint64(sw) * sh * 4 > MaxBytes)
        return;

    QImage result;
    {
        const QImage from = source->image();
        const QRect rect(sx, sy, sw, sh);
        const QImage part = rect == from.rect() ? from : from.copy(rect);
        result = part.size() == QSize(dw, dh)
                     ? part
                     : part.scaled(dw, dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (flipX || flipY)
            result = result.mirrored(flipX, flipY);
        if (result.format() != QImage::Format_RGB32)
            result.convertTo(QImage::Format_RGB32);
    }
    if (dx == 0 && dy == 0 && dw == m_width && dh == m_height) {
        m_image = std::move(result);
        m_deferred.reset();
        return;
    }
    CopyBlock(pixels(), dx, dy, result, 0, 0, dw, dh);
}

bool ImageSurface::saveBitmap(const std::string& path) {
    if (m_width <= 0 || m_height <= 0)
        return false;
    if (m_deferred && m_deferredWidth == m_width && m_deferredHeight == m_height)
        return streamBitmap(path);
    const QImage picture = image();
    const std::size_t rowBytes = std::size_t(m_width) * 4;
    uint8_t header[HeaderBytes];
    if (!BitmapHeader(header, m_width, m_height))
        return false;

    // The desktop may read the file at any moment: it must never see half a bitmap.
    StreamedFile file(path);
    const std::string_view headerBytes(reinterpret_cast<const char*>(header), HeaderBytes);
    if (file.fd() < 0 || !WriteAll(file.fd(), headerBytes))
        return false;
    // The fourth byte of each pixel is 0xff (opaque) already, which is also what a
    // reader that takes it for alpha wants to see.
    static_assert(std::endian::native == std::endian::little,
                  "RGB32 pixels are stored blue, green, red, unused only on little-endian");
    std::vector<iovec> rows(std::size_t(std::min(m_height, IOV_MAX)));
    int row = m_height - 1;
    while (row >= 0) {
        const int count = std::min(int(rows.size()), row + 1);
        for (int i = 0; i < count; ++i, --row) {
            rows[std::size_t(i)].iov_base = const_cast<uchar*>(picture.constScanLine(row));
            rows[std::size_t(i)].iov_len = rowBytes;
        }
        if (!WriteRows(file.fd(), rows.data(), count))
            return false;
    }
    if (!file.commit())
        return false;
    // The desktop service of this process may take the pixels from here.
    SavedBitmap::remember(path, picture);
    return true;
}

bool ImageSurface::streamBitmap(const std::string& path) {
    const std::shared_ptr<Deferred> deferred = m_deferred;
    std::FILE* source = deferred->open();
    if (!source)
        return false;
    std::vector<QRect> shown;
    if (const QSize screen = ScreenSize(); screen.isValid()) {
        shown.push_back(SavedBitmap::tiledRegion(screen, deferred->size));
        const QRect centred = SavedBitmap::centredRegion(screen, deferred->size);
        if (centred != shown.front())
            shown.push_back(centred);
    }
    StreamedFile file(path);
    if (file.fd() < 0)
        return false;
    BitmapStream stream(file.fd(), deferred->size, shown);
    const bool written = JpegDecoder::stream(source, stream) == JpegDecoder::Result::Decoded;
    // The picture is not read again unless its pixels are asked for.
    deferred->file.reset();
    if (!written || !file.commit())
        return false;
    SavedBitmap::rememberParts(path, deferred->size, stream.takeParts());
    return true;
}

} // namespace zeb
