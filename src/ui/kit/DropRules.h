#pragma once

#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace zeb {

// The kinds of single-item drop target the program has. They share the checks
// (one item, a file list, folder or not) and differ in what they accept and
// whether the Error sound comes before a refusal.
enum class DropTarget {
    File,   // a change slot's file, a manual thumbnail: any one file, Error sound
    Folder, // the random folder: one folder, Error sound
    Sound,  // a sound event: one file ending in "wav", no sound, others ignored silently
};

inline constexpr const char* kDropErrorTitle = "ﾄﾞﾗｯｸﾞ＆ﾄﾞﾛｯﾌﾟ ｴﾗｰ";
inline constexpr const char* kDropManyText = "複数のファイルをﾄﾞﾛｯﾌﾟすることはできません！";
inline constexpr const char* kDropNotFileText = "ファイル以外のものをﾄﾞﾛｯﾌﾟすることはできません！";
inline constexpr const char* kDropFolderText = "フォルダをﾄﾞﾛｯﾌﾟすることはできません！";
inline constexpr const char* kDropNotFolderText =
    "フォルダ以外のものをﾄﾞﾛｯﾌﾟすることはできません！";

// Checks a drop on a single-item target. On a refusal the user is told (see
// DropTarget) and nothing is returned; otherwise the dropped item's full path.
// A folder's path comes back as dropped; its caller adds the trailing '/'.
std::optional<std::string> AcceptSingleDrop(const QMimeData* data, DropTarget target);

// The random list's drop: every dropped local file that is not a folder and whose
// name ends in bmp, ico, jpg or gif, or whose extension names any other of the
// picture kinds (platform/PictureKinds.h), any case, in the order dropped.
// Anything else is skipped without a word.
std::vector<std::string> AcceptPictureListDrop(const QMimeData* data);

// The Error sound, then a warning box with an OK button.
void DropRejected(const std::string& text, const std::string& title);

// The last three characters of a path, lower-cased: how drops tell file kinds.
std::string LastThreeLower(const std::string& path);

} // namespace zeb
