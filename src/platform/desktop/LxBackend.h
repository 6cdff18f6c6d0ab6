#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace zeb {

// LXDE's pcmanfm and LXQt's pcmanfm-qt, which draw the desktop and take the
// same options.
class LxBackend : public DesktopBackend {
  public:
    explicit LxBackend(std::string tool = "pcmanfm") : m_tool(std::move(tool)) {}
    std::string name() const override { return m_tool; }
    bool apply(const WallpaperRequest& request) override;
    // pcmanfm-qt has no mode that spans the monitors.
    Monitors monitorPictures() const override {
        return m_tool == "pcmanfm" ? Monitors::Spanned : Monitors::OneForAll;
    }

  private:
    std::string m_tool;
};

} // namespace zeb
