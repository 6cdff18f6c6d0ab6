#pragma once

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace zeb {

// The picture this process last saved as a bitmap file, kept so that a reader in
// the same process can take the pixels instead of reading the file back. It is
// handed out only while the file on disk is still exactly the one that was
// written (same device, inode, size and modification time), and only once.
// A picture larger than the screen is kept only as the parts a screen shows of
// it, tiled and centred: the whole of it is in the file alone.
class SavedBitmap {
  public:
    struct Part {
        QImage pixels; // Format_RGB32
        QPoint origin; // where its top-left pixel lies in the whole picture
    };

    // Called right after `path` was written from `picture` (Format_RGB32).
    static void remember(const std::string& path, const QImage& picture);
    // Called right after `path` was written from a picture of `whole` size of
    // which only `parts` are kept.
    static void rememberParts(const std::string& path, QSize whole, std::vector<Part> parts);
    // The remembered picture when `path` is still that file and it was kept whole,
    // else a null image. Either way the record is dropped, so it never holds a
    // picture for long.
    static QImage take(const std::string& path);
    // The size of the picture remembered for `path`, or an invalid size.
    static QSize size(const std::string& path);
    // A remembered part holding `region` of the picture saved as `path` (the whole
    // picture counts as one part). Drops the record like take().
    static bool takeRegion(const std::string& path, QRect region, Part& out);
    static void forget();

    // The part of a picture that a screen shows when it is centred (its middle
    // when it is larger) or tiled from the top-left.
    static QRect centredRegion(QSize screen, QSize picture);
    static QRect tiledRegion(QSize screen, QSize picture);
};

} // namespace zeb
