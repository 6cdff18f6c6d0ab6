#include "platform/picture/PictureFormat.h"

#include <QFile>
#include <QImageReader>
#include <cstring>
#include <unistd.h>

namespace zeb {
namespace {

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

bool AcceptableSize(QSize size) {
    return AcceptablePictureSize(size.width(), size.height());
}

int ReadByteAt(int fd, off_t at) {
    uint8_t byte = 0;
    return ::pread(fd, &byte, 1, at) == 1 ? byte : -1;
}

// A GIF's logical screen is a canvas the toolkit allocates and clears whole,
// whatever size it reports for the picture (none at all for some damaged files),
// and its frames may cover any part of it: the file must pay for the screen, and
// the first frame must cover enough of it. A file whose first frame cannot be
// found is left for the toolkit to refuse.
bool GifCanvasAffordable(int fd, int64_t fileBytes) {
    uint8_t head[13];
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) ||
        (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0))
        return true;
    const int screenWidth = head[6] | head[7] << 8, screenHeight = head[8] | head[9] << 8;
    if (!AffordablePicture(screenWidth, screenHeight, fileBytes))
        return false;
    off_t at = 13;
    if (head[10] & 0x80)
        at += off_t(3) << ((head[10] & 7) + 1);
    for (;;) {
        const int introducer = ReadByteAt(fd, at);
        if (introducer == 0x2c) {
            uint8_t frame[9];
            if (::pread(fd, frame, sizeof frame, at + 1) != ssize_t(sizeof frame))
                return true;
            return CanvasFilledEnough(screenWidth, screenHeight, frame[4] | frame[5] << 8,
                                      frame[6] | frame[7] << 8);
        }
        if (introducer != 0x21)
            return true;
        // An extension: its label, then blocks of data up to an empty one.
        at += 2;
        for (int size; (size = ReadByteAt(fd, at)) > 0;)
            at += 1 + size;
        if (ReadByteAt(fd, at) != 0)
            return true;
        ++at;
    }
}

// Every other format, and the files the lean readers leave alone.
class ToolkitLoader : public PictureFormat {
  public:
    PictureResult load(const PictureRequest& request, LoadedPicture& out) const override {
        // Whatever the toolkit cannot read either is refused.
        return ReadWithToolkit(request.fd, request.fitWidth, request.fitHeight, out.pixels) ==
                       PictureResult::Decoded
                   ? PictureResult::Decoded
                   : PictureResult::Broken;
    }
};

} // namespace

PictureResult ReadWithToolkit(int fd, int fitWidth, int fitHeight, QImage& picture) {
    // A stream over the same file may have read ahead and rewound only its own buffer.
    QFile device;
    if (::lseek(fd, 0, SEEK_SET) != 0 ||
        !device.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return PictureResult::Broken;
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return PictureResult::NotMine;

    QSize decoded = reader.size();
    if (decoded.isValid() && format == "jpeg" && fitWidth > 0 && fitHeight > 0) {
        const QSize scaled = JpegScaledSize(decoded, fitWidth, fitHeight);
        if (scaled != decoded) {
            reader.setScaledSize(scaled);
            decoded = scaled;
        }
    }
    // The toolkit allocates the whole picture before it reads a pixel of it.
    const int64_t fileBytes = PictureFileBytes(fd);
    if ((decoded.isValid() && !AffordablePicture(decoded.width(), decoded.height(), fileBytes)) ||
        (format == "gif" && !GifCanvasAffordable(fd, fileBytes)))
        return PictureResult::Broken;
    return reader.read(&picture) && AcceptableSize(picture.size()) ? PictureResult::Decoded
                                                                   : PictureResult::Broken;
}

const PictureFormat& ToolkitFormat() {
    static const ToolkitLoader format;
    return format;
}

} // namespace zeb
