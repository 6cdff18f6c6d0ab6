#pragma once

#include <QImage>
#include <string>

namespace zeb {

// The picture this process last saved as a bitmap file, kept so that a reader in
// the same process can take the pixels instead of reading the file back. It is
// handed out only while the file on disk is still exactly the one that was
// written (same device, inode, size and modification time), and only once.
class SavedBitmap {
  public:
    // Called right after `path` was written from `picture` (Format_RGB32).
    static void remember(const std::string& path, const QImage& picture);
    // The remembered picture when `path` is still that file, else a null image.
    // Either way the record is dropped, so it never holds a picture for long.
    static QImage take(const std::string& path);
    static void forget();
};

} // namespace zeb
