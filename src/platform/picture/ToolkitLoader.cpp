#include "platform/picture/PictureFormat.h"

#include <QFile>
#include <QImageReader>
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
    if (decoded.isValid() && !AcceptableSize(decoded))
        return PictureResult::Broken;
    return reader.read(&picture) && AcceptableSize(picture.size()) ? PictureResult::Decoded
                                                                   : PictureResult::Broken;
}

const PictureFormat& ToolkitFormat() {
    static const ToolkitLoader format;
    return format;
}

} // namespace zeb
