#pragma once

#include "platform/Services.h"
#include "platform/picture/PictureFile.h"
#include "platform/picture/SavedBitmap.h"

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
// When `kept` is given, it receives the pixels the file was written from
// (SavedBitmap), which a desktop of this process takes instead of reading the
// file back; null when they cannot be kept.

// Writes `picture` (Format_RGB32) whole and keeps it whole.
bool WriteBitmap(const std::string& path, const QImage& picture, KeptPixels* kept = nullptr);

// Writes a picture of `size` whose rows `decode` streams into the target it is
// given, so the picture is never whole in memory. Of it, only the regions of
// `shown` are kept.
bool StreamBitmap(const std::string& path, QSize size, const std::vector<QRect>& shown,
                  const std::function<PictureResult(RowTarget&)>& decode,
                  KeptPixels* kept = nullptr);

// The same, for a thread that writes the file while the screen shows the picture
// (SavedBitmap::writeLater): the kept regions go to `show` as soon as the rows
// holding them are decoded, before the file is complete.
bool StreamBitmap(const std::string& path, QSize size, const std::vector<QRect>& shown,
                  const std::function<PictureResult(RowTarget&)>& decode,
                  const SavedBitmap::ShowParts& show);

} // namespace zeb
