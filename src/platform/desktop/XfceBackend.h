#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace zeb {

// Every backdrop of every monitor and workspace that xfdesktop knows.
class XfceBackend : public DesktopBackend {
  public:
    std::string name() const override;
    bool apply(const WallpaperRequest& request) override;
};

} // namespace zeb
