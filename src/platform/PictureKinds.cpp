/*
 * Reads the kPictureKinds table to recognise a name's picture kind and to build the picture
 * dialogs' filter. The lookup works in a fixed stack buffer sized at compile time to the longest
 * extension.
 */
#include "platform/PictureKinds.h"

#include <algorithm>

namespace zeb {

namespace {

constexpr std::size_t LongestExtension() {
    std::size_t longest = 0;
    for (const PictureKind& kind : kPictureKinds)
        longest = std::max(longest, kind.extension.size());
    return longest;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

} // namespace

int PictureKindOf(std::string_view name) {
    // Computed at compile time: with "jpeg", "webp" and the other four-letter kinds, the longest
    // is 4.
    constexpr std::size_t kLongest = LongestExtension();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return -1;
    const std::size_t slash = name.rfind('/');
    const std::size_t length = name.size() - dot - 1;
    // A dot before the last slash belongs to a folder name, as in "/a.b/c"; an extension longer
    // than any kind's cannot match and would not fit in ext.
    if ((slash != std::string_view::npos && slash > dot) || length > kLongest)
        return -1;
    char ext[kLongest];
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[dot + 1 + i];
        // Only ASCII capitals are lowered, so "PHOTO.JPG" matches "jpg".
        ext[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view e(ext, length);
    for (std::size_t kind = 0; kind < kPictureKinds.size(); ++kind) {
        if (e == kPictureKinds[kind].extension)
            return static_cast<int>(kind);
    }
    return -1;
}

std::string PictureFilter() {
    using namespace std::string_literals;
    std::string filter;
    std::string shared, sharedPatterns;
    for (const PictureKind& kind : kPictureKinds) {
        const std::string pattern = "*." + std::string(kind.extension);
        if (kind.ownFilter) {
            filter += kind.ownFilter + ("(" + Upper(pattern) + ")") + '\0' + pattern + '\0';
            continue;
        }
        if (!shared.empty()) {
            shared += ';';
            sharedPatterns += ';';
        }
        shared += Upper(pattern);
        sharedPatterns += pattern;
    }
    // Every kind without ownFilter joins this one entry, shown as "(*.PNG;*.JPEG;...)" over the
    // patterns "*.png;*.jpeg;...".
    filter += "画像ﾌｧｲﾙ(" + shared + ")" + '\0' + sharedPatterns + '\0';
    filter += "全てのﾌｧｲﾙ(*.*)\0*.*\0"s;
    return filter;
}

} // namespace zeb
