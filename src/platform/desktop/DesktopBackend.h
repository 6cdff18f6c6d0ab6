#pragma once

#include "platform/SystemColors.h"

#include <string>

namespace zeb {

// ColorOnly: no picture, the desktop colour alone (not "None", which X11 defines).
// Stretch: a picture the program composed at the screen's size to fill it; a desktop
// stretches it to each monitor, so one of another size is filled too, not cropped.
enum class WallpaperPlacement { Tile, Center, Stretch, ColorOnly };

// One wallpaper change. Everything a backend needs travels with the call, so a
// backend that lives for days never carries an old placement into a new change.
struct WallpaperRequest {
    std::string file; // a Windows bitmap; ignored for ColorOnly
    WallpaperPlacement placement = WallpaperPlacement::Center;
    Rgb color; // what shows around a centred picture, or alone for ColorOnly
    // The bitmap the program wrote, when `file` is a copy made for a desktop that
    // reads it later: its pixels may still be in the SavedBitmap record.
    std::string source = {};
};

// One desktop's way of being told about a new wallpaper.
//
// The file of a request was usually written a moment ago by this very process
// (platform/picture/BitmapWriter.h), which also keeps its pixels in the
// process-wide SavedBitmap record. A backend that needs the pixels takes them
// from there (SavedBitmap::take, takeRegion) rather than reading the file back;
// the record hands them out only while the file is unchanged, and only once.
// The desktop service drops the record after every change.
class DesktopBackend {
  public:
    virtual ~DesktopBackend() = default;
    virtual std::string name() const = 0;
    // Whether the desktop reads the file again later (after this call returns);
    // then it must be handed a copy that nobody deletes.
    virtual bool readsFileLater() const { return true; }
    // Returns false when the desktop could not be told.
    virtual bool apply(const WallpaperRequest& request) = 0;
    // Whether this backend places the picture on each monitor itself, so that
    // the wallpaper must be drawn again when monitors come, go or change.
    virtual bool placesPerMonitor() const { return false; }
    // Whether the monitors differ from those the last apply drew for.
    virtual bool layoutChanged() { return false; }
};

} // namespace zeb
