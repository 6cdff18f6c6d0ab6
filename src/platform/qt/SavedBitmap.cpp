/*
 * Keeps one process-wide record of the last bitmap written: its path, the file's stat identity and
 * its pixels. remember fills the record only for a Format_RGB32 picture whose path names a regular
 * file. take stats the path again and returns the pixels only when path and identity both match,
 * then clears the record whatever the outcome.
 */
#include "platform/qt/SavedBitmap.h"

#include <sys/stat.h>

namespace zeb {
namespace {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    // Nanoseconds are compared too, so two saves within the same second still differ when their
    // modification times do.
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
    QImage picture;
};

// Only the user-interface thread saves and sets wallpapers, one change at a time.
Record& TheRecord() {
    static Record record;
    return record;
}

} // namespace

void SavedBitmap::remember(const std::string& path, const QImage& picture) {
    Record& r = TheRecord();
    // On failure the earlier record is dropped as well, so a later take cannot return the pixels
    // of an older save under this path.
    if (picture.format() != QImage::Format_RGB32 || !IdentityOf(path, r.identity)) {
        forget();
        return;
    }
    r.path = path;
    r.picture = picture;
}

QImage SavedBitmap::take(const std::string& path) {
    Record& r = TheRecord();
    QImage picture;
    FileIdentity now;
    if (!r.picture.isNull() && path == r.path && IdentityOf(path, now) && now == r.identity)
        picture = r.picture;
    forget();
    return picture;
}

void SavedBitmap::forget() {
    Record& r = TheRecord();
    r.path.clear();
    r.identity = {};
    r.picture = QImage();
}

} // namespace zeb
