#include "ui/dialogs/frmWallPrev.h"

#include "core/Model.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SystemColors.h"
#include "ui/kit/DesktopMiniature.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/ScreenPlace.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace zeb {

frmWallPrev::frmWallPrev(QWidget* owner)
    : ZebDialog(owner, "frmWallPrev", "ﾌﾟﾚﾋﾞｭｰ", {},
                Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Escape::Ignored),
      picOffScr(WindowColor(), true), m_window(DesktopColor(), false) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Form_Load();
}

frmWallPrev::~frmWallPrev() {
    // Out of the band first; the main window's band comes back from WndFrontView
    // as the release goes.
    SetAlwaysOnTop(this, false);
}

void frmWallPrev::Form_Load() {
    BusyCursorGuard busy;
    SetAlwaysOnTop(this, true);
    picOffScr.clear();
    m_window.clear();

    const PixelSize screen = host().screen ? host().screen->screenSize() : PixelSize{};
    // The window covers the monitor the main window shows on, whatever is drawn
    // on it. Being of the monitor's size is not enough on X11: Plasma fits such a
    // window between its panels, and GNOME puts it under its top bar; only the
    // full-screen state (_NET_WM_STATE_FULLSCREEN) takes it over them, on the
    // monitor it was placed on. A Wayland client can only ask for that state.
    // The desktop drawn in it has the primary screen's shape.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (QScreen* output = owner ? owner->screen() : nullptr)
        setScreen(output);
    setGeometry(ScreenRectOf(owner));
    setWindowState(Qt::WindowFullScreen);
    m_window.move(0, 0);
    m_window.resize(screen.width, screen.height);

    Model& m = model();
    if (m.run.CurrentTab != 0)
        return;
    Wallpaper chosen;
    const uint8_t changeSlot = m.run.SelectedChangeSlot;
    const uint8_t manualSlot = m.run.SelectedManualSlot;
    if (m.wall.WMode == WallModeChange && changeSlot < ChangeSlotCount) {
        chosen = WallpaperOf(m.wall.WC[changeSlot]);
    } else if (m.wall.WMode == WallModeManual && manualSlot < ManualSlotCount) {
        chosen = WallpaperOf(m.wall.WM[manualSlot]);
    } else {
        return;
    }
    if (chosen.file.empty())
        return;
    if (!FileExists(chosen.file)) {
        // The slot forgets a file that is gone, and the preview stays blank.
        if (m.wall.WMode == WallModeChange)
            m.wall.WC[changeSlot].WCFileName.clear();
        else
            m.wall.WM[manualSlot].WMFileName.clear();
        m_forgot = true;
        return;
    }
    // A stretched picture only needs to cover the screen, however large it is.
    const bool loaded = chosen.options.Stretch != 0
                            ? picOffScr.loadPicture(chosen.file, screen.width, screen.height)
                            : picOffScr.loadPicture(chosen.file);
    if (loaded)
        ComposeDesktop(m_window, picOffScr, screen.width, screen.height, chosen.position,
                       chosen.options.Stretch);
}

void frmWallPrev::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The desktop is composed in device pixels: on a scaled screen it is drawn
    // at that resolution, not enlarged.
    QImage desktop = m_window.image();
    desktop.setDevicePixelRatio(devicePixelRatioF());
    const QRect covered(QPoint(0, 0), desktop.deviceIndependentSize().toSize());
    if (!covered.contains(rect())) {
        const Rgb colour = DesktopColor();
        painter.fillRect(rect(), QColor(colour.r, colour.g, colour.b));
    }
    painter.drawImage(0, 0, desktop);
}

void frmWallPrev::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

} // namespace zeb
