#include "platform/picture/PictureLoader.h"

#include "platform/picture/AlphaOver.h"

#include <unistd.h>

namespace zeb {

const std::vector<const PictureFormat*>& PictureFormats() {
    static const std::vector<const PictureFormat*> formats = {&BitmapFormat(), &JpegFormat(),
                                                              &PngFormat(), &ToolkitFormat()};
    return formats;
}

bool Exceeds(QSize picture, QSize deferBeyond) {
    return deferBeyond.isValid() &&
           (picture.width() > deferBeyond.width() || picture.height() > deferBeyond.height());
}

DeferredPicture::DeferredPicture(const PictureFormat& format, std::string path, QSize size,
                                 QRgb background, File file)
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
    // Decoded by the format that deferred it; a file replaced by another kind
    // since is refused by the signature.
    if (!file || m_format.decode(file, m_background, picture) != PictureResult::Decoded ||
        picture.size() != m_size)
        return false;
    out = std::move(picture);
    return true;
}

PictureResult DeferredPicture::stream(RowTarget& target) {
    std::FILE* file = open();
    if (!file)
        return PictureResult::Broken;
    return m_format.stream(file, m_background, target);
}

bool LoadPicture(const std::string& path, int fitWidth, int fitHeight, QRgb background,
                 QSize deferBeyond, LoadedPicture& out) {
    // One descriptor for every loader: a file removed or replaced after this point
    // is still read whole, and a named pipe is never waited on.
    const int fd = OpenPictureFile(path);
    if (fd < 0)
        return false;
    PictureStream file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        ::close(fd);
        return false;
    }
    const PictureRequest request{path, fd, file, fitWidth, fitHeight, background, deferBeyond};
    LoadedPicture loaded;
    for (const PictureFormat* format : PictureFormats()) {
        switch (format->load(request, loaded)) {
        case PictureResult::NotMine:
            continue;
        case PictureResult::Broken:
            return false;
        case PictureResult::Decoded:
            if (!loaded.deferred)
                MakeOpaque(loaded.pixels, background);
            out = std::move(loaded);
            return true;
        }
    }
    return false;
}

} // namespace zeb
