#pragma once

#include "platform/picture/PictureFormat.h"

#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

namespace zeb {

// A picture whose pixels are not decoded yet: a big JPEG or PNG, decoded when
// its pixels are first needed or streamed row by row into a bitmap file.
class DeferredPicture {
  public:
    using File = PictureStream;
    DeferredPicture(const PictureFormat& format, std::string path, QSize size, QRgb background,
                    File file);

    QSize size() const { return m_size; }
    // The whole picture, Format_RGB32; false when it can no longer be decoded.
    bool decode(QImage& out);
    // The picture row by row, top to bottom.
    PictureResult stream(RowTarget& target);
    // Whether decode() may still succeed after stream() failed: the toolkit's
    // reader takes over a PNG that libspng gives up on.
    bool decodesWhatStreamRefuses() const { return m_format.decodesWhatStreamRefuses(); }
    // Lets the file go; it is opened again by its path when needed.
    void release() { m_file.reset(); }
    // The same picture for another thread to decode, with the open file; this
    // one opens the file again by its path when needed.
    std::shared_ptr<DeferredPicture> handOver();

  private:
    std::FILE* open();

    const PictureFormat& m_format;
    std::string m_path;
    QSize m_size;
    QRgb m_background; // under the transparent parts of a PNG
    // The file as it was loaded, so that one replaced since is not taken instead.
    File m_file;
};

// Reads any picture file the program knows (PictureFormats), all within one
// pixel budget. `fitWidth`/`fitHeight` > 0 allow a reduced decode that still
// covers them. When `deferBeyond` is valid, a big JPEG or (not interlaced) PNG
// with a side longer than it is not decoded now but handed back deferred.
bool LoadPicture(const std::string& path, int fitWidth, int fitHeight, QRgb background,
                 QSize deferBeyond, LoadedPicture& out);

} // namespace zeb
