#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

namespace zeb {

// Writes 32-bit bottom-up Windows bitmaps, the rows as the display holds them.
// The desktop may read the file at any moment, so it only ever sees a whole one:
// each is written beside `path` and then put in its place.
//
// Every bitmap written here is also handed to the process-wide SavedBitmap
// record, from which the desktop backends of this process take the pixels
// instead of reading the file back.

// Writes `picture` (Format_RGB32) whole and remembers it whole.
bool WriteBitmap(const std::string& path, const QImage& picture);

// Writes a picture of `size` whose rows `decode` streams into the target it is
// given, so the picture is never whole in memory. Of it, only the regions of
// `shown` are remembered.
bool StreamBitmap(const std::string& path, QSize size, const std::vector<QRect>& shown,
                  const std::function<PictureResult(RowTarget&)>& decode);

} // namespace zeb
