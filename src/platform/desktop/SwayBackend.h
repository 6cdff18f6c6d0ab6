/*
 * Declares a DesktopBackend for sway that names itself, applies a wallpaper request, and reports
 * Monitors::EachOwn for monitor pictures.
 */
#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace zeb {

class SwayBackend : public DesktopBackend {
  public:
    std::string name() const override;
    bool apply(const WallpaperRequest& request) override;
    Monitors monitorPictures() const override { return Monitors::EachOwn; }
};

} // namespace zeb
