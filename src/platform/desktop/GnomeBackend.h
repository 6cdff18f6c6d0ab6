#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace zeb {

// GNOME and the desktops built on its settings (Ubuntu, Budgie).
class GnomeBackend : public DesktopBackend {
  public:
    std::string name() const override;
    bool apply(const WallpaperRequest& request) override;
    // picture-uri-dark, which GNOME shows whenever the dark style is on.
    bool switchesToDark() const override { return true; }
};

} // namespace zeb
