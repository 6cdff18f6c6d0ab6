#pragma once

#include "ui/kit/ControlTable.h"

#include <QObject>
#include <QPoint>
#include <string>
#include <vector>

class QWidget;

namespace zeb {

class ChangePanel;
class ManualPanel;
class RandomPanel;
class ScheduleTimers;

// The paint programs "編集(&E)" looks for on the PATH, in this order, when the
// user has chosen none.
std::vector<std::string> DefaultPaintPrograms();

// mnuPopUp: the menu a right press on a change slot, the random folder or a
// manual thumbnail opens. Its commands act on the wallpaper the current mode
// means: the change slot or manual slot last pressed, or the random folder.
class SlotPopUp : public QObject {
    Q_OBJECT

  public:
    // `window` owns the pop-up and the dialogs it opens; the menu and its items
    // come from the window's `parts`. The three panels are those it acts on and
    // shows again, `schedule` the timers it stops around a choice.
    SlotPopUp(QWidget* window, const ControlSet& parts, ChangePanel* changes, RandomPanel* random,
              ManualPanel* manual, ScheduleTimers* schedule);

    void lblWCFName_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos);
    void lblWRFolder_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void picWMWall_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos);

    void mnuPopUpRegist_Click();
    void mnuPopUpDel_Click();
    void mnuPopUpConfig_Click();
    // The slot's pictures for the other monitors and the dark style, with the
    // schedule stopped while the dialog is open.
    void mnuPopUpMulti_Click();
    void mnuPopUpPrev_Click();
    void mnuPopUpEdit_Click();

  private:
    // Every item's visibility is set at each opening: the folder's short menu
    // never lingers into a slot's.
    void PopUp(bool wholeMenu, const QPoint& globalPos);

    QWidget* m_window;
    ControlSet m_parts;
    ChangePanel* m_changes;
    RandomPanel* m_random;
    ManualPanel* m_manual;
    ScheduleTimers* m_schedule;
};

} // namespace zeb
