#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

namespace zeb {

// A picture whose pixels are not decoded yet: a big JPEG, decoded when its
// pixels are first needed or streamed row by row into a bitmap file.
class DeferredPicture {
  public:
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    DeferredPicture(std::string path, QSize size, File file);

    QSize size() const { return m_size; }
    // The whole picture, Format_RGB32; false when it can no longer be decoded.
    bool decode(QImage& out);
    // The picture row by row, top to bottom.
    PictureResult stream(RowTarget& target);
    // Lets the file go; it is opened again by its path when needed.
    void release() { m_file.reset(); }

  private:
    std::FILE* open();

    std::string m_path;
    QSize m_size;
    // The file as it was loaded, so that one replaced since is not taken instead.
    File m_file;
};

// What a picture file gave: its pixels, or a picture to decode later.
struct LoadedPicture {
    // Format_RGB32, transparent parts already composed over the background.
    QImage pixels;
    std::shared_ptr<DeferredPicture> deferred;
};

// Reads any picture file the program knows: Windows bitmaps and JPEG files
// through the lean readers, everything else through the toolkit, all within one
// pixel budget. `fitWidth`/`fitHeight` > 0 allow a reduced decode that still
// covers them. When `deferBeyond` is valid, a big JPEG with a side longer than
// it is not decoded now but handed back deferred.
bool LoadPicture(const std::string& path, int fitWidth, int fitHeight, QRgb background,
                 QSize deferBeyond, LoadedPicture& out);

} // namespace zeb
