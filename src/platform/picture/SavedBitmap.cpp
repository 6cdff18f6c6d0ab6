#include "platform/picture/SavedBitmap.h"

#include <algorithm>
#include <sys/stat.h>

namespace zeb {
namespace {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

bool IdentityOf(const std::string& path, FileIdentity& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return true;
}

struct Record {
    std::string path;
    FileIdentity identity;
    QSize whole;
    std::vector<SavedBitmap::Part> parts; // one part at the origin when kept whole
};

// Only the user-interface thread saves and sets wallpapers, one change at a time.
Record& TheRecord() {
    static Record record;
    return record;
}

bool Matches(const Record& r, const std::string& path) {
    FileIdentity now;
    return !r.parts.empty() && path == r.path && IdentityOf(path, now) && now == r.identity;
}

} // namespace

void SavedBitmap::remember(const std::string& path, const QImage& picture) {
    rememberParts(path, picture.size(), {Part{picture, QPoint(0, 0)}});
}

void SavedBitmap::rememberParts(const std::string& path, QSize whole, std::vector<Part> parts) {
    Record& r = TheRecord();
    forget();
    for (const Part& p : parts) {
        if (p.pixels.format() != QImage::Format_RGB32 ||
            !QRect(QPoint(0, 0), whole).contains(QRect(p.origin, p.pixels.size())))
            return;
    }
    if (!IdentityOf(path, r.identity))
        return;
    r.path = path;
    r.whole = whole;
    r.parts = std::move(parts);
}

QImage SavedBitmap::take(const std::string& path) {
    Part part;
    if (!takeRegion(path, QRect(QPoint(0, 0), size(path)), part))
        return QImage();
    return part.pixels;
}

QSize SavedBitmap::size(const std::string& path) {
    const Record& r = TheRecord();
    return Matches(r, path) ? r.whole : QSize();
}

bool SavedBitmap::takeRegion(const std::string& path, QRect region, Part& out) {
    Record& r = TheRecord();
    bool found = false;
    if (Matches(r, path) && region.isValid()) {
        for (Part& p : r.parts) {
            if (QRect(p.origin, p.pixels.size()).contains(region)) {
                out = std::move(p);
                found = true;
                break;
            }
        }
    }
    forget();
    return found;
}

void SavedBitmap::forget() {
    Record& r = TheRecord();
    r.path.clear();
    r.identity = {};
    r.whole = QSize();
    r.parts.clear();
}

QRect SavedBitmap::centredRegion(QSize screen, QSize picture) {
    // Rounded as the screen places the picture: a picture one pixel wider than an
    // even overhang shows its left middle.
    const int x = (screen.width() - picture.width()) / 2;
    const int y = (screen.height() - picture.height()) / 2;
    const int sx = std::max(0, -x), sy = std::max(0, -y);
    return QRect(sx, sy, std::min(picture.width() - sx, screen.width()),
                 std::min(picture.height() - sy, screen.height()));
}

QRect SavedBitmap::tiledRegion(QSize screen, QSize picture) {
    return QRect(0, 0, std::min(picture.width(), screen.width()),
                 std::min(picture.height(), screen.height()));
}

} // namespace zeb
