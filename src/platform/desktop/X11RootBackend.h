#pragma once

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/XConnection.h"

#include <QRect>
#include <vector>

namespace zeb {

// Draws the wallpaper into the X root window the way plain X setters do, so
// that any X server (also one with no desktop program at all) shows it, and
// programs that read the root pixmap for pseudo-transparency find it. Each
// monitor shows the picture placed in its own rectangle; the root between and
// around them shows the desktop colour.
class X11RootBackend : public DesktopBackend {
  public:
    // An empty name means $DISPLAY. Without sharedMemory the pixels travel through
    // the connection. That is the default: the connection lives for one picture,
    // and a segment used once costs both sides more (fresh pages to clear, map and
    // fault in) than streaming the picture through the socket.
    explicit X11RootBackend(std::string displayName = {}, bool sharedMemory = false)
        : m_displayName(std::move(displayName)), m_sharedMemory(sharedMemory) {}
    std::string name() const override { return "x11"; }
    // The picture is copied into a server pixmap; the file is not read again.
    bool readsFileLater() const override { return false; }
    bool showsPixelsBeforeFile() const override { return true; }
    bool apply(const WallpaperRequest& request) override;
    Monitors monitorPictures() const override { return Monitors::EachOwn; }
    bool placesPerMonitor() const override { return true; }
    bool layoutChanged() override;
    // Hands over a connection the caller opened and no longer needs, to be the
    // next apply's own (it is closed there), which spares opening another.
    void adoptConnection(_XDisplay* display);
    ~X11RootBackend() override;

  private:
    _XDisplay* openDisplay();
    std::string m_displayName;
    bool m_sharedMemory;
    DisplayPtr m_adopted;
    // The root's size and monitors the last wallpaper was drawn for.
    std::vector<QRect> m_drawnFor;
};

} // namespace zeb
