#pragma once

#include "platform/desktop/DesktopBackend.h"

#include <string>

namespace zeb {

// A Wayland compositor we do not know by name: swaybg draws the wallpaper on any
// compositor with the layer-shell protocol. Without swaybg the wallpaper cannot be
// set at all; the change fails, and the user is told so once per run.
class SwaybgBackend : public DesktopBackend {
  public:
    // `stateFile` records the swaybg now showing, so that the next change, also in a
    // later run, can end it; empty: RuntimeFolder() + "zebrine-swaybg".
    explicit SwaybgBackend(std::string stateFile = {});
    std::string name() const override;
    bool apply(const WallpaperRequest& request) override;
    Monitors monitorPictures() const override { return Monitors::EachOwn; }

  private:
    std::string m_stateFile;
    bool m_told = false;
};

// The placement as swaybg's mode, which sway's own `output bg` takes too.
const char* SwaybgMode(WallpaperPlacement placement);

} // namespace zeb
