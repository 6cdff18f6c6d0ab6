#include "platform/picture/SavedBitmap.h"

#include <sys/stat.h>

namespace zeb {
namespace {

bool IdentityOf(const std::string& path, SavedBitmap::Identity& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    return true;
}

} // namespace

KeptPixels SavedBitmap::keep(const std::string& path, const QImage& picture) {
    return keepParts(path, picture.size(), {Part{picture, QPoint(0, 0)}});
}

KeptPixels SavedBitmap::keepParts(const std::string& path, QSize whole, std::vector<Part> parts) {
    if (parts.empty())
        return nullptr;
    for (const Part& p : parts) {
        if (p.pixels.format() != QImage::Format_RGB32 ||
            !QRect(QPoint(0, 0), whole).contains(QRect(p.origin, p.pixels.size())))
            return nullptr;
    }
    auto kept = std::make_shared<SavedBitmap>();
    if (!IdentityOf(path, kept->m_identity))
        return nullptr;
    kept->m_path = path;
    kept->m_whole = whole;
    kept->m_parts = std::move(parts);
    return kept;
}

bool SavedBitmap::describes(const std::string& path) const {
    Identity now;
    return path == m_path && IdentityOf(path, now) && now == m_identity;
}

const SavedBitmap::Part* SavedBitmap::partHolding(QRect region) const {
    if (!region.isValid())
        return nullptr;
    for (const Part& p : m_parts) {
        if (QRect(p.origin, p.pixels.size()).contains(region))
            return &p;
    }
    return nullptr;
}

QImage SavedBitmap::whole() const {
    const Part* p = partHolding(QRect(QPoint(0, 0), m_whole));
    return p ? p->pixels : QImage();
}

} // namespace zeb
