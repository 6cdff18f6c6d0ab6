#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace zeb {

class PlasmaBackend : public DesktopBackend {
  public:
    std::string name() const override;
    bool apply(const WallpaperRequest& request) override;
    Monitors monitorPictures() const override { return Monitors::EachOwn; }
    // Through a wallpaper package, on 5.27 and 6 alike.
    bool switchesToDark() const override { return true; }
    bool takesStylePackage() const override { return true; }
};

} // namespace zeb
