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
    void dropOldCopies(const std::string& folder, const std::string& fresh);

    std::unique_ptr<DesktopBackend> m_backend;
    std::string m_copyFolder; // empty: DataFolder(), asked at each change
    std::string m_shown;      // the copy the desktop was last handed; empty after a start
};

} // namespace zeb
