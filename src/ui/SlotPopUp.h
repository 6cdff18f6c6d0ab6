#pragma once

#include <QObject>
#include <QPoint>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zeb {

class ChangePanel;
class ManualPanel;
class RandomPanel;
class ScheduleTimers;

// What the pop-up menu works with: the menu and its items, the three panels it
// acts on and shows again, and the timers it stops around a choice.
struct SlotPopUpParts {
    QMenu* mnuPopUp = nullptr;
    QAction* mnuPopUpRegist = nullptr;
    QAction* mnuPopUpDel = nullptr;
    QAction* sepPopUp1 = nullptr;
    QAction* mnuPopUpConfig = nullptr;
    QAction* mnuPopUpPrev = nullptr;
    QAction* sepPopUp2 = nullptr;
    QAction* mnuPopUpEdit = nullptr;
    ChangePanel* fraWC = nullptr;
    RandomPanel* fraWR = nullptr;
    ManualPanel* fraWM = nullptr;
    ScheduleTimers* schedule = nullptr;
};

// The paint programs "編集(&E)" looks for on the PATH, in this order, when the
// user has chosen none.
std::vector<std::string> DefaultPaintPrograms();

// mnuPopUp: the menu a right press on a change slot, the random folder or a
// manual thumbnail opens. Its commands act on the wallpaper the current mode
// means: the change slot or manual slot last pressed, or the random folder.
class SlotPopUp : public QObject {
    Q_OBJECT

  public:
    // `window` owns the pop-up and the dialogs it opens.
    SlotPopUp(QWidget* window, const SlotPopUpParts& parts);

    void lblWCFName_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos);
    void lblWRFolder_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void picWMWall_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos);

    void mnuPopUpRegist_Click();
    void mnuPopUpDel_Click();
    void mnuPopUpConfig_Click();
    void mnuPopUpPrev_Click();
    void mnuPopUpEdit_Click();

  private:
    // Every item's visibility is set at each opening: the folder's short menu
    // never lingers into a slot's.
    void PopUp(bool wholeMenu, const QPoint& globalPos);

    QWidget* m_window;
    SlotPopUpParts m_parts;
};

} // namespace zeb
