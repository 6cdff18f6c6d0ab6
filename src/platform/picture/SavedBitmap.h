#pragma once

#include "platform/Services.h"

#include <QImage>
#include <QRect>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zeb {

// The pixels of a bitmap file this process has just written, kept so that a
// desktop of this process can put them on the screen instead of reading the
// file back. They stand for the file only while it is still exactly the one that
// was written (same device, inode, size and modification time).
// A picture larger than the screen is kept only as the parts a screen shows of
// it, tiled and centred: the whole of it is in the file alone.
class SavedBitmap {
  public:
    struct Part {
        QImage pixels; // Format_RGB32
        QPoint origin; // where its top-left pixel lies in the whole picture
    };

    // Called right after `path` was written from `picture` (Format_RGB32). Null
    // when the file cannot be told apart from a later one.
    static KeptPixels keep(const std::string& path, const QImage& picture);
    // Called right after `path` was written from a picture of `whole` size of
    // which only `parts` are kept.
    static KeptPixels keepParts(const std::string& path, QSize whole, std::vector<Part> parts);

    // Whether `path` is still the file these pixels were written to.
    bool describes(const std::string& path) const;
    // The whole picture's size.
    QSize size() const { return m_whole; }
    // A kept part holding `region` of the picture (the whole picture counts as
    // one part), or nullptr.
    const Part* partHolding(QRect region) const;
    // The picture when it was kept whole, else a null image.
    QImage whole() const;

    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        long long seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };

  private:
    std::string m_path;
    Identity m_identity;
    QSize m_whole;
    std::vector<Part> m_parts; // one part at the origin when kept whole
};

// The platform's plain rectangles and sizes in Qt's terms.
inline QRect ToRect(PixelRect r) {
    return QRect(r.x, r.y, r.width, r.height);
}
inline PixelSize ToPixelSize(QSize s) {
    return PixelSize{s.width(), s.height()};
}

} // namespace zeb
