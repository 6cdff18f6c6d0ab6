/*
 * Keeps the pixels of a bitmap file alongside the file's stat identity, either at once for a file
 * already written or through a writer thread that adds parts as they decode. Readers block on the
 * condition variable until a part they need arrives or the stage leaves Writing. describes checks
 * a fresh stat against the stored identity, and the destructor joins any writer still running.
 */
#include "platform/picture/SavedBitmap.h"

#include <sys/stat.h>
#include <system_error>

namespace zeb {
namespace {

// Fills out only for a regular file: a failed stat or a directory returns false and leaves out as
// it was.
bool IdentityOf(const std::string& path, SavedBitmap::Identity& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    return true;
}

// A part of 32-bit pixels lying inside the picture.
bool Fits(const SavedBitmap::Part& part, QSize whole) {
    return part.pixels.format() == QImage::Format_RGB32 &&
           QRect(QPoint(0, 0), whole).contains(QRect(part.origin, part.pixels.size()));
}

} // namespace

KeptPixels SavedBitmap::keep(const std::string& path, const QImage& picture) {
    return keepParts(path, picture.size(), {Part{picture, QPoint(0, 0)}});
}

// Refuses the whole set if any part is not RGB32 or strays outside whole, e.g. a 100 x 100 part at
// (950, 0) in a 1000 x 1000 picture.
KeptPixels SavedBitmap::keepParts(const std::string& path, QSize whole, std::vector<Part> parts) {
    if (parts.empty())
        return nullptr;
    for (const Part& p : parts) {
        if (!Fits(p, whole))
            return nullptr;
    }
    auto kept = std::make_shared<SavedBitmap>();
    // The stat comes after the file was written, so a file that has already gone yields null.
    if (!IdentityOf(path, kept->m_identity))
        return nullptr;
    kept->m_path = path;
    kept->m_whole = whole;
    // The stage keeps its default, Written, so the bitmap serves at once.
    kept->m_parts.assign(std::make_move_iterator(parts.begin()),
                         std::make_move_iterator(parts.end()));
    return kept;
}

KeptPixels SavedBitmap::writeLater(const std::string& path, QSize whole,
                                   std::function<bool(const ShowParts&)> write) {
    auto kept = std::make_shared<SavedBitmap>();
    kept->m_path = path;
    kept->m_whole = whole;
    kept->m_stage = Stage::Writing;
    // The thread holds no reference: the bitmap outlives it, since it is joined
    // before the bitmap goes.
    SavedBitmap* self = kept.get();
    // m_identity is filled before reach publishes Written under the mutex, so a reader that sees
    // Written also sees the identity.
    auto run = [self, write = std::move(write)] {
        bool written = false;
        // An exception from write counts as a failure, and the stage still leaves Writing, so
        // waiters wake.
        try {
            written = write([self](Part part) { self->add(std::move(part)); });
        } catch (...) {
        }
        self->reach(written && IdentityOf(self->m_path, self->m_identity) ? Stage::Written
                                                                          : Stage::Failed);
    };
    // Without a thread, run finishes here, and the bitmap comes back already Written or Failed.
    try {
        kept->m_writer = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
    return kept;
}

SavedBitmap::~SavedBitmap() {
    if (m_writer.joinable())
        m_writer.join();
}

// A part that does not fit is dropped without a word, and its waiters keep waiting.
void SavedBitmap::add(Part part) {
    if (!Fits(part, m_whole))
        return;
    std::lock_guard lock(m_mutex);
    m_parts.push_back(std::move(part));
    m_reached.notify_all();
}

void SavedBitmap::reach(Stage stage) {
    std::lock_guard lock(m_mutex);
    m_stage = stage;
    m_reached.notify_all();
}

bool SavedBitmap::written() const {
    std::lock_guard lock(m_mutex);
    return m_stage == Stage::Written;
}

// Several readers may wait at once, but the mutex lets only the first join; later readers find the
// thread no longer joinable.
bool SavedBitmap::waitForFile() const {
    std::unique_lock lock(m_mutex);
    m_reached.wait(lock, [&] { return m_stage != Stage::Writing; });
    // Reaching that stage was its last step.
    if (m_writer.joinable())
        m_writer.join();
    return m_stage == Stage::Written;
}

bool SavedBitmap::describes(const std::string& path) const {
    Identity now;
    // A bitmap still writing never matches, and neither does a rewrite that changes the
    // modification time or the inode.
    return written() && path == m_path && IdentityOf(path, now) && now == m_identity;
}

// The first containing part wins, and pointers into the deque stay valid as parts are appended.
const SavedBitmap::Part* SavedBitmap::holding(QRect region) const {
    for (const Part& p : m_parts) {
        if (QRect(p.origin, p.pixels.size()).contains(region))
            return &p;
    }
    return nullptr;
}

const SavedBitmap::Part* SavedBitmap::partHolding(QRect region) const {
    // An invalid region, e.g. zero width, returns null at once instead of waiting.
    if (!region.isValid())
        return nullptr;
    std::unique_lock lock(m_mutex);
    const Part* part = nullptr;
    // The predicate stores the part it finds, so a finished bitmap with no holding part returns
    // null.
    m_reached.wait(lock, [&] { return (part = holding(region)) || m_stage != Stage::Writing; });
    return part;
}

QImage SavedBitmap::whole() const {
    // Found only when one part covers the entire picture, like keep's single part at the origin.
    const Part* p = partHolding(QRect(QPoint(0, 0), m_whole));
    return p ? p->pixels : QImage();
}

} // namespace zeb
