#pragma once

#include "platform/Services.h"

#include <string>
#include <vector>

namespace zeb {

// One desktop's way of being told about a new wallpaper.
//
// The file of a request was usually written a moment ago by this very process
// (platform/picture/BitmapWriter.h), and its pixels come with the request. A
// backend that needs the pixels takes them from there rather than reading the
// file back; the desktop service hands them on only while the file is the one
// they were written to, and a request kept to draw again later holds none.
class DesktopBackend {
  public:
    virtual ~DesktopBackend() = default;
    virtual std::string name() const = 0;
    // Whether the desktop reads the file again later (after this call returns);
    // then it must be handed a copy that nobody deletes.
    virtual bool readsFileLater() const { return true; }
    // Whether the desktop shows the request's pixels without the file, so that
    // it can be told while the file is still being written (SavedBitmap::written).
    // It must still wait for the file (waitForFile) before it reads it.
    virtual bool showsPixelsBeforeFile() const { return false; }
    // Returns false when the desktop could not be told.
    virtual bool apply(const WallpaperRequest& request) = 0;
    // Whether this backend places the picture on each monitor itself, so that
    // the wallpaper must be drawn again when monitors come, go or change.
    virtual bool placesPerMonitor() const { return false; }
    // Whether the monitors differ from those the last apply drew for.
    virtual bool layoutChanged() { return false; }
    // How the desktop takes a different picture on each monitor: monitor by monitor
    // (the request's `monitors`), as one picture spanning them all (Span), or not
    // at all, every monitor showing monitor 1's.
    enum class Monitors { EachOwn, Spanned, OneForAll };
    virtual Monitors monitorPictures() const { return Monitors::Spanned; }
    // Whether the desktop holds the dark style's picture (the request's darkFile)
    // and switches to it by itself; otherwise it is handed the style it shows now.
    virtual bool switchesToDark() const { return false; }
    // Whether the desktop takes a picture with its dark style's as one folder (Plasma's
    // wallpaper package, PlasmaPackage.h): then the desktop service hands it the
    // folder as the request's file, ending in '/', and no darkFile.
    virtual bool takesStylePackage() const { return false; }
    // Why the last apply that returned false failed: the command or call, and
    // what it answered.
    const std::string& lastError() const { return m_error; }

  protected:
    // Keeps why the desktop could not be told; false, for apply to return.
    bool fail(std::string why) {
        m_error = std::move(why);
        return false;
    }
    // Runs each tool in turn; false, and fail() with the tool and its answer,
    // at the first that fails: the rest are not half-written on.
    bool runAll(const std::vector<std::vector<std::string>>& commands);

  private:
    std::string m_error;
};

} // namespace zeb
