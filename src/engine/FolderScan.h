#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeb {

// WRFileNum is a signed 16-bit count, so a folder's picture set stops at this many.
constexpr int16_t MaxFolderPictures = 32767;

// Lists the pictures directly in `folder`, kind by kind in kPictureKinds' order
// (platform/PictureKinds.h: every "*.bmp", then every "*.ico", then every "*.jpg",
// then the others; letter case ignored), each kind in the order the file system
// lists them, as full paths. Sub-folders, hidden (dot) files and anything but regular files are
// left out. `list` is overwritten in place, keeping its strings' storage for the next scan. Returns
// the number of entries, which is also the list's new size; a folder that cannot be read gives 0.
int16_t ScanPictureFolder(const std::string& folder, std::vector<std::string>& list);

// The number of pictures ScanPictureFolder would list.
int16_t CountPictures(const std::string& folder);

} // namespace zeb
