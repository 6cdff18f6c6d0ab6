#pragma once

#include "platform/Services.h"

namespace zeb {

class QtScreenInfo : public ScreenInfo {
  public:
    // The primary screen in device pixels; 0 x 0 when there is no screen.
    PixelSize screenSize() override;
    PixelSize largestMonitor() override;
    // The primary screen's size; on Wayland the largest monitor's.
    PixelSize stretchSize() override;
    std::vector<NamedMonitor> monitors() override;
};

} // namespace zeb
