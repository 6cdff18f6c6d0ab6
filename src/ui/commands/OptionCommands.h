#pragma once

#include "ui/kit/ControlTable.h"

#include <QObject>

class QWidget;

namespace zeb {

class ManualPanel;
class ScheduleTimers;

// The "ｵﾌﾟｼｮﾝ(&O)" menu and the options tab's "環境設定" button: each opens its
// dialog, and shows afterwards what the dialog changed.
class OptionCommands : public QObject {
    Q_OBJECT

  public:
    // `window` owns the commands and the dialogs; the menu items and the button
    // come from its `parts`.
    OptionCommands(QWidget* window, const ControlSet& parts, ScheduleTimers* schedule,
                   ManualPanel* manual);

    void mnuOptionWall_Click();
    void mnuOptionConfig_Click();

    // The wallpaper options on one wallpaper, with the schedule stopped while it is
    // open; after OK the manual thumbnails are drawn again, since they show the
    // stretch flag and a file may have gone meanwhile. True when closed with OK.
    static bool OpenWallOption(QWidget* owner, int wallpaperIndex, ScheduleTimers* schedule,
                               ManualPanel* manual);

  private:
    QWidget* m_window;
    ScheduleTimers* m_schedule;
    ManualPanel* m_manual;
};

} // namespace zeb
