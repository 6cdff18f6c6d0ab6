/*
 * Tries each picture format in a fixed order on one opened file and keeps the first answer that is
 * not NotMine. Broken ends the search, so no later format sees a damaged file. A decoded picture
 * is made opaque over the background unless it came back deferred. DeferredPicture keeps the file
 * it was loaded from, then decodes or streams it later through the format that deferred it, and
 * reopens by path only after release or handOver gave the file away.
 */
#include "platform/picture/PictureLoader.h"

#include "platform/picture/AlphaOver.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace zeb {

const std::vector<const PictureFormat*>& PictureFormats() {
    // Built once on first call; the toolkit comes last, so it only sees files every other reader
    // answered NotMine for.
    static const std::vector<const PictureFormat*> formats = {
        &BitmapFormat(), &JpegFormat(), &PngFormat(), &WebpFormat(),
        &AvifFormat(),   &HeifFormat(), &JxlFormat(), &ToolkitFormat()};
    return formats;
}

bool Exceeds(QSize picture, QSize deferBeyond) {
    return deferBeyond.isValid() &&
           (picture.width() > deferBeyond.width() || picture.height() > deferBeyond.height());
}

bool HasIsoBrand(const uint8_t* head, std::size_t size, std::initializer_list<const char*> brands) {
    if (size < 16 || std::memcmp(head + 4, "ftyp", 4) != 0)
        return false;
    const std::size_t box = std::size_t(head[0]) << 24 | std::size_t(head[1]) << 16 |
                            std::size_t(head[2]) << 8 | head[3];
    // The big-endian box size is cut to the bytes read. For example, a box of 24 bytes checks the
    // major brand at 8, skips the minor version, and checks the compatible brands at 16 and 20.
    const std::size_t end = std::min(box, size);
    // The major brand, the minor version, then the compatible brands.
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        for (const char* brand : brands) {
            if (std::memcmp(head + at, brand, 4) == 0)
                return true;
        }
    }
    return false;
}

DeferredPicture::DeferredPicture(const PictureFormat& format, std::string path, QSize size,
                                 QRgb background, File file)
    : m_format(format), m_path(std::move(path)), m_size(size), m_background(background),
      m_file(std::move(file)) {}

std::FILE* DeferredPicture::open() {
    if (!m_file) {
        const int fd = OpenPictureFile(m_path);
        if (fd >= 0) {
            // Opened again without blocking and only as a regular file; if fdopen fails, nothing
            // else owns the descriptor, so it is closed here.
            m_file.reset(::fdopen(fd, "rb"));
            if (!m_file)
                ::close(fd);
        }
    }
    return m_file.get();
}

std::shared_ptr<DeferredPicture> DeferredPicture::handOver() {
    // The new picture takes the open file; this one, now without it, reopens by path on its next
    // open().
    return std::make_shared<DeferredPicture>(m_format, m_path, m_size, m_background,
                                             std::move(m_file));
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
    // Broken when the file can no longer be opened by its path.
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
    // From here the stream owns fd, and fclose closes it on every return.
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
            // A deferred picture has no pixels yet; it carries the background for its own decode.
            if (!loaded.deferred)
                MakeOpaque(loaded.pixels, background);
            out = std::move(loaded);
            return true;
        }
    }
    // Reached only when every format answered NotMine.
    return false;
}

} // namespace zeb
