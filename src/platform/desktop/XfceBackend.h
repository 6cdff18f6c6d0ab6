#pragma once

#include "platform/desktop/DesktopBackend.h"

#include <string>
#include <vector>

namespace zeb {

// Every backdrop of every monitor and workspace that xfdesktop knows.
class XfceBackend : public DesktopBackend {
  public:
    std::string name() const override;
    bool apply(const WallpaperRequest& request) override;
    Monitors monitorPictures() const override { return Monitors::EachOwn; }
    // True when the X server's outputs or the workspaces are not those the last
    // change was written for.
    bool layoutChanged() override;

  private:
    struct Layout {
        std::vector<std::string> outputs;
        int workspaces = 0;
        bool operator==(const Layout&) const = default;
    };
    static Layout ReadLayout();
    // What the last change was written for; empty before the first.
    Layout m_written;
};

} // namespace zeb
