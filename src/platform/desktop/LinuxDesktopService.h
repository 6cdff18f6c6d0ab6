#pragma once

#include "platform/Services.h"
#include "platform/desktop/DesktopBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zeb {

// The wallpaper as the running desktop shows it: each request is handed to the
// backend, with a copy of the file of its own for a desktop that reads it later.
class LinuxDesktopService : public DesktopService {
  public:
    // Without a backend, the one for the running desktop.
    explicit LinuxDesktopService(std::unique_ptr<DesktopBackend> backend = {},
                                 std::string copyFolder = {});
    bool setWallpaper(const WallpaperRequest& request) override;
    bool screenLayoutChanged() override;
    bool switchesToDark() const override { return m_backend->switchesToDark(); }
    // Only with a wallpaper in force to put back should the rest of the picture
    // turn out broken.
    bool showsPixelsBeforeFile() const override {
        return m_backend->showsPixelsBeforeFile() && m_inForce;
    }
    DesktopBackend& backend() { return *m_backend; }

  private:
    bool tell(const WallpaperRequest& request);
    bool refuse(const std::string& why);
    std::string copyFolder() const;
    // A copy of `path` under a name never used before, not yet counted as shown.
    std::string makeCopy(const std::string& path, bool link = false);
    std::string keepCopy(const std::string& path, bool link = false);
    bool showBeforeWritten(const WallpaperRequest& request);
    void keepInForce(WallpaperRequest request);
    void dropOldCopies(const std::vector<std::string>& fresh);
    bool setVariants(WallpaperRequest request);
    // `composed`: the pictures it made for the change (spanning ones), nobody else's.
    bool fitVariants(WallpaperRequest& request, std::vector<std::string>& composed);

    std::unique_ptr<DesktopBackend> m_backend;
    std::string m_copyFolder; // empty: DataFolder(), asked at each change
    // The copies the desktop was last handed (its monitors' and its dark style's,
    // a set kept and dropped together); empty after a start.
    std::vector<std::string> m_shown;
    // What a backend that places the picture per monitor was last told, its
    // file a link of ours, to draw again when the monitors change.
    std::optional<WallpaperRequest> m_inForce;
};

} // namespace zeb
