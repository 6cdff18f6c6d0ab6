#include "HostServices.h"

#include "platform/LinuxOsInfo.h"
#include "platform/RegistryFile.h"
#include "platform/Services.h"
#include "platform/SystemClock.h"
#include "platform/desktop/LinuxDesktopService.h"
#include "platform/help/HelpViewer.h"
#include "platform/host/QtBusyCursor.h"
#include "platform/host/QtFileDialogs.h"
#include "platform/host/QtLauncher.h"
#include "platform/host/QtMessageBox.h"
#include "platform/picture/ImageSurface.h"
#include "platform/screens/QtScreenInfo.h"
#include "platform/screens/ScreenLayoutWatch.h"
#include "platform/sound/CanberraSound.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStyle>
#include <QStyleFactory>

namespace zeb {

HostServices::HostServices() = default;

HostServices::~HostServices() {
    // Nothing may reach a service after it is gone.
    host() = Host{};
}

std::unique_ptr<HostServices> InstallHostServices() {
    auto s = std::make_unique<HostServices>();
    Host& h = host();
    h.clock = (s->clock = std::make_unique<SystemClock>()).get();
    h.os = (s->os = std::make_unique<LinuxOsInfo>()).get();
    h.messageBox = (s->messageBox = std::make_unique<QtMessageBox>()).get();
    h.cursor = (s->cursor = std::make_unique<QtBusyCursor>()).get();
    h.screen = (s->screen = std::make_unique<QtScreenInfo>()).get();
    h.shell = (s->shell = std::make_unique<HelpViewer>()).get();
    h.launcher = (s->launcher = std::make_unique<QtLauncher>()).get();
    h.desktop = (s->desktop = std::make_unique<LinuxDesktopService>()).get();
    h.sound = (s->sound = std::make_unique<CanberraSound>()).get();
    h.dialogs = (s->dialogs = std::make_unique<QtFileDialogs>()).get();
    // The wallpaper applier writes TileWallpaper here and the desktop reads it back.
    h.registry = (s->registry = std::make_unique<RegistryFile>()).get();
    // After the registry: their background colours are read from it.
    h.picOffScr = (s->picOffScr = std::make_unique<ImageSurface>(WindowColor(), true)).get();
    h.picWallOffScr =
        (s->picWallOffScr = std::make_unique<ImageSurface>(DesktopColor(), false)).get();
    // Not a wallpaper change: no schedule, no sound, no busy cursor.
    s->screenWatch = std::make_unique<ScreenLayoutWatch>([] {
        if (host().desktop)
            host().desktop->screenLayoutChanged();
    });
    return s;
}

void InstallFontSubstitutes() {
    // IPAPGothic has the same metrics, so the designed layout keeps its sizes.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
}

void InstallDesignedStyle() {
    // The controls stand in twips measured with Fusion's frames, indicators and
    // scroll bars. Plasma's Breeze (picked by its platform theme or by
    // QT_STYLE_OVERRIDE) draws wider ones into the same rectangles: captions lose
    // their last characters and frame titles run into the controls below.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
}

} // namespace zeb
