#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace zeb {

// Draws the wallpaper into the X root window the way plain X setters do, so
// that any X server (also one with no desktop program at all) shows it, and
// programs that read the root pixmap for pseudo-transparency find it.
class X11RootBackend : public DesktopBackend {
  public:
    // An empty name means $DISPLAY. Without sharedMemory the pixels always travel
    // through the connection, as they must to a server on another machine.
    explicit X11RootBackend(std::string displayName = {}, bool sharedMemory = true)
        : m_displayName(std::move(displayName)), m_sharedMemory(sharedMemory) {}
    std::string name() const override { return "x11"; }
    // The picture is copied into a server pixmap; the file is not read again.
    bool readsFileLater() const override { return false; }
    bool apply(const WallpaperRequest& request) override;
    // Why the last apply failed, for reports and tests.
    const std::string& lastError() const { return m_error; }

  private:
    bool fail(std::string why);
    std::string m_displayName;
    bool m_sharedMemory;
    std::string m_error;
};

} // namespace zeb
