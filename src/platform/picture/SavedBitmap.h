#pragma once

#include "platform/Services.h"

#include <QImage>
#include <QRect>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zeb {

// The pixels of a bitmap file this process has just written, kept so that a
// desktop of this process can put them on the screen instead of reading the
// file back. They stand for the file only while it is still exactly the one that
// was written (same device, inode, size and modification time).
// A picture larger than the screen is kept only as the parts a screen shows of
// it, tiled and centred: the whole of it is in the file alone.
//
// A bitmap may also still be on its way (writeLater): a thread of its own decodes
// and writes it, and hands over each part a screen shows as soon as the rows
// holding it are decoded, so the screen can show the picture before the file is
// complete. A reader of the pixels waits for the part it needs, and a reader of
// the file for the file.
class SavedBitmap {
  public:
    struct Part {
        QImage pixels; // Format_RGB32
        QPoint origin; // where its top-left pixel lies in the whole picture
    };
    SavedBitmap() = default;
    ~SavedBitmap();
    SavedBitmap(const SavedBitmap&) = delete;
    SavedBitmap& operator=(const SavedBitmap&) = delete;

    // Hands a complete part a screen shows to whoever waits for it.
    using ShowParts = std::function<void(Part)>;
    // Writes `path` (a picture of `whole` size) on a thread of its own: `write`
    // makes the file whole and atomically, calls its argument with each part as
    // soon as it is complete, and returns whether the file was written.
    // Without a thread to spare it writes in the caller's.
    static KeptPixels writeLater(const std::string& path, QSize whole,
                                 std::function<bool(const ShowParts&)> write);

    // Called right after `path` was written from `picture` (Format_RGB32). Null
    // when the file cannot be told apart from a later one.
    static KeptPixels keep(const std::string& path, const QImage& picture);
    // Called right after `path` was written from a picture of `whole` size of
    // which only `parts` are kept.
    static KeptPixels keepParts(const std::string& path, QSize whole, std::vector<Part> parts);

    // Whether the file is complete already (always, but for writeLater's until it is).
    bool written() const;
    // Waits until the file is complete; false when it could not be written.
    bool waitForFile() const;

    // Whether `path` is still the file these pixels were written to; false
    // while the file is still being written.
    bool describes(const std::string& path) const;
    // The whole picture's size.
    QSize size() const { return m_whole; }
    // A kept part holding `region` of the picture (the whole picture counts as
    // one part), or nullptr. Of a bitmap on its way, waits until there is one or
    // the file is done.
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
    enum class Stage { Writing, Written, Failed };
    void reach(Stage stage);
    void add(Part part);
    const Part* holding(QRect region) const; // with m_mutex held

    std::string m_path;
    QSize m_whole;
    // Only ever added to, under m_mutex; a part once there stays where it is.
    std::deque<Part> m_parts; // one part at the origin when kept whole
    Identity m_identity;      // set before the stage becomes Written
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_reached;
    Stage m_stage = Stage::Written;
    mutable std::thread m_writer; // joined by the first wait for the file, or on destruction
};

// The platform's plain rectangles and sizes in Qt's terms.
inline QRect ToRect(PixelRect r) {
    return QRect(r.x, r.y, r.width, r.height);
}
inline PixelSize ToPixelSize(QSize s) {
    return PixelSize{s.width(), s.height()};
}

} // namespace zeb
