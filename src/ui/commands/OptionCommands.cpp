/*
 * Opens the two option dialogs from the menu and from the options tab's button; OpenWallOption is
 * static so the slot pop-up can run the same wallpaper dialog with its own panels and timers.
 */
#include "ui/commands/OptionCommands.h"

#include "core/Model.h"
#include "platform/Services.h"
#include "ui/dialogs/frmOption.h"
#include "ui/dialogs/frmWallOption.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/SchedulePause.h"

#include <QAction>
#include <QPushButton>

namespace zeb {

OptionCommands::OptionCommands(QWidget* window, const ControlSet& parts, ScheduleTimers* schedule,
                               ManualPanel* manual)
    : QObject(window), m_window(window), m_schedule(schedule), m_manual(manual) {
    parts.onTriggered("mnuOptionWall", this, &OptionCommands::mnuOptionWall_Click);
    parts.onTriggered("mnuOptionConfig", this, &OptionCommands::mnuOptionConfig_Click);
    // The options tab's button opens the same dialog.
    connect(parts.get<QPushButton>("cmdConfig"), &QPushButton::clicked, this,
            [this] { mnuOptionConfig_Click(); });
}

void OptionCommands::mnuOptionWall_Click() {
    OpenWallOption(m_window, CurrentWallpaperIndex(), m_schedule, m_manual);
}

void OptionCommands::mnuOptionConfig_Click() {
    frmOption dialog(m_window);
    dialog.exec();
}

bool OptionCommands::OpenWallOption(QWidget* owner, int wallpaperIndex, ScheduleTimers* schedule,
                                    ManualPanel* manual) {
    // Lives until the method returns, so the pause covers the dialog, the cancel return and any
    // thumbnail redraw after OK.
    const SchedulePause pause(schedule);
    frmWallOption dialog(owner, wallpaperIndex);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Redraws only when a manual panel was passed, the mode is manual and the preview shows
    // thumbnails (WMPrevView 1); in every other case OK changes nothing on screen here.
    if (manual && model().wall.WMode == WallModeManual && model().app.WMPrevView == 1) {
        const BusyCursorGuard busy;
        manual->RefreshThumbnails(true);
    }
    return true;
}

} // namespace zeb
