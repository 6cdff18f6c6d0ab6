#pragma once

#include "platform/Services.h"

namespace zeb {

// Linux is never Windows NT, so the program always runs here.
class LinuxOsInfo : public OsInfo {
  public:
    bool isWindowsNT() override { return false; }
};

} // namespace zeb
