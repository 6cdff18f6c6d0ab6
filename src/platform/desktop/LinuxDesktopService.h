#pragma once

#include "platform/Services.h"
#include "platform/desktop/DesktopBackend.h"

#include <memory>
#include <string>

namespace zeb {

// The wallpaper as the running desktop shows it. Like the system service it stands
// in for, it reads TileWallpaper from the registry to tile ("1") or centre.
class LinuxDesktopService : public DesktopService {
  public:
    // Without a backend, the one for the running desktop.
    explicit LinuxDesktopService(std::unique_ptr<DesktopBackend> backend = {},
                                 std::string copyFolder = {});
    bool setWallpaper(const std::string& path) override;
    DesktopBackend& backend() { return *m_backend; }

  private:
    std::string keepCopy(const std::string& path);

    std::unique_ptr<DesktopBackend> m_backend;
    std::string m_copyFolder; // empty: DataFolder(), asked at each change
    int m_lastCopy = -1;      // which of the two names holds the wallpaper shown now
};

} // namespace zeb
