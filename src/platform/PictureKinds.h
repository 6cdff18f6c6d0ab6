#pragma once

#include <array>
#include <string>
#include <string_view>

// The kinds of picture the program offers, told by the name's extension. The
// random folder's listing, the random list's drop and the picture file dialogs
// all read this one table, so a kind added here is offered everywhere at once.
namespace zeb {

struct PictureKind {
    std::string_view extension; // lower case, without the dot
    // The kind's own entry in the picture dialogs' filter; the others share the
    // 画像ﾌｧｲﾙ entry.
    const char* ownFilter;
    // One of the list's first kinds: taken when a dropped name's last three
    // letters spell it, dot or not, as the list has always tested them.
    bool byLastThree;
};

// In the random folder's order: the three kinds Zebrine has always listed
// first, so that a folder of only those lists as it always has, then the kinds
// wallpapers come in today.
inline constexpr std::array<PictureKind, 12> kPictureKinds = {{
    {"bmp", "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ", true},
    {"ico", "ｱｲｺﾝﾌｧｲﾙ", true},
    {"jpg", "JPEGﾌｧｲﾙ", true},
    {"png", nullptr, false},
    {"jpeg", nullptr, false},
    {"jpe", nullptr, false},
    {"gif", nullptr, true},
    {"webp", nullptr, false},
    {"avif", nullptr, false},
    {"heic", nullptr, false},
    {"heif", nullptr, false},
    {"jxl", nullptr, false},
}};

// The index in kPictureKinds of the kind a file name's or path's extension names
// (letter case ignored), or -1. Allocates nothing: a folder scan calls it for
// every name.
int PictureKindOf(std::string_view name);

// The picture dialogs' filter: an entry of its own for each kind that has one,
// then 画像ﾌｧｲﾙ with every other kind, then 全てのﾌｧｲﾙ.
std::string PictureFilter();

} // namespace zeb
