/*
 * Routes presses on the three panels to one shared pop-up menu and carries out its commands on the
 * model and the panels. Any press on a change label or a manual thumbnail records that slot in the
 * model's run state, and only a right press opens the menu, so later commands act on the slot last
 * pressed. Each command reads the current tab and wall mode to pick the slot, folder or list it
 * changes, then has the owning panel show the change again. Registration stops the wall timer
 * around its file chooser, and the multi and wallpaper-option dialogs run with the schedule
 * paused.
 */
#include "ui/commands/SlotPopUp.h"

#include "core/Model.h"
#include "platform/FileChoosers.h"
#include "platform/Folders.h"
#include "platform/ProgramSearch.h"
#include "platform/Services.h"
#include "ui/commands/OptionCommands.h"
#include "ui/dialogs/frmSetWMulti.h"
#include "ui/dialogs/frmWallOption.h"
#include "ui/dialogs/frmWallPrev.h"
#include "ui/kit/EventLabel.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/SchedulePause.h"
#include "ui/panels/ScheduleTimers.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace zeb {

// Names only, in search order; FindProgram turns the list into the value stored as PEditerPath.
std::vector<std::string> DefaultPaintPrograms() {
    return {"pinta", "kolourpaint", "mtpaint", "gimp"};
}

SlotPopUp::SlotPopUp(QWidget* window, const ControlSet& parts, ChangePanel* changes,
                     RandomPanel* random, ManualPanel* manual, ScheduleTimers* schedule)
    : QObject(window), m_window(window), m_parts(parts), m_changes(changes), m_random(random),
      m_manual(manual), m_schedule(schedule) {
    connect(changes, &ChangePanel::fileLabelPressed, this,
            [this](int i, Qt::MouseButton b, const QPoint& at) { lblWCFName_MouseDown(i, b, at); });
    // A double-click on a change label runs the same registration as the menu's first item.
    connect(changes, &ChangePanel::fileLabelDoubleClicked, this,
            [this] { mnuPopUpRegist_Click(); });
    connect(random, &RandomPanel::folderLabelPressed, this,
            [this](Qt::MouseButton b, const QPoint& at) { lblWRFolder_MouseDown(b, at); });
    connect(manual, &ManualPanel::thumbnailPressed, this,
            [this](int j, Qt::MouseButton b, const QPoint& at) { picWMWall_MouseDown(j, b, at); });

    parts.onTriggered("mnuPopUpRegist", this, &SlotPopUp::mnuPopUpRegist_Click);
    parts.onTriggered("mnuPopUpDel", this, &SlotPopUp::mnuPopUpDel_Click);
    parts.onTriggered("mnuPopUpConfig", this, &SlotPopUp::mnuPopUpConfig_Click);
    parts.onTriggered("mnuPopUpMulti", this, &SlotPopUp::mnuPopUpMulti_Click);
    parts.onTriggered("mnuPopUpPrev", this, &SlotPopUp::mnuPopUpPrev_Click);
    parts.onTriggered("mnuPopUpEdit", this, &SlotPopUp::mnuPopUpEdit_Click);
}

// Any button selects the slot, so a left press also decides which slot a later double-click or
// menu command acts on.
void SlotPopUp::lblWCFName_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos) {
    model().run.SelectedChangeSlot = uint8_t(i);
    if (button == Qt::RightButton)
        PopUp(true, globalPos);
}

// The random folder has no slot to select and opens the short menu, without the multi, preview and
// edit items.
void SlotPopUp::lblWRFolder_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton)
        PopUp(false, globalPos);
}

void SlotPopUp::picWMWall_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos) {
    model().run.SelectedManualSlot = uint8_t(i);
    if (button == Qt::RightButton)
        PopUp(true, globalPos);
}

void SlotPopUp::PopUp(bool wholeMenu, const QPoint& globalPos) {
    auto show = [this](const char* item, bool visible) {
        m_parts.get<QAction>(item)->setVisible(visible);
    };
    show("mnuPopUpRegist", true);
    show("mnuPopUpDel", true);
    show("sepPopUp1", true);
    show("mnuPopUpConfig", true);
    // Multi, preview, the second separator and edit only make sense for a single picture, so the
    // folder's menu hides them.
    show("mnuPopUpMulti", wholeMenu);
    show("mnuPopUpPrev", wholeMenu);
    show("sepPopUp2", wholeMenu);
    show("mnuPopUpEdit", wholeMenu);
    m_parts.get<QMenu>("mnuPopUp")->popup(globalPos);
}

// The wall timer is stopped before any dialog and restarted afterwards only in change mode, so in
// random or manual mode this command leaves it stopped, whatever it was before.
void SlotPopUp::mnuPopUpRegist_Click() {
    Model& m = model();
    QTimer* timWall = m_schedule->timWall;
    timWall->stop();
    if (m.run.CurrentTab == 0) {
        if (m.wall.WMode == WallModeRandom) {
            m_random->cmdWRFolder_Click();
        } else {
            const std::string path = ChooseOpenFile(kSlotPictureFilter, CurrentFolder());
            // A cancelled chooser returns an empty path, which leaves both kinds of slot
            // untouched.
            if (!path.empty() && m.wall.WMode == WallModeChange) {
                m.wall.WC[m.run.SelectedChangeSlot].WCFileName = path;
                m_changes->ShowChangeRow(m.run.SelectedChangeSlot);
            } else if (!path.empty() && m.wall.WMode == WallModeManual) {
                const int j = m.run.SelectedManualSlot;
                m.wall.WM[size_t(j)].WMFileName = path;
                // The thumbnail is redrawn only when the manual preview shows thumbnails
                // (WMPrevView 1).
                if (m.app.WMPrevView == 1)
                    m_manual->RedrawOrForget(j);
            }
        }
    }
    if (m.wall.WMode == WallModeChange)
        timWall->start();
}

void SlotPopUp::mnuPopUpDel_Click() {
    Model& m = model();
    if (m.run.CurrentTab != 0)
        return;
    // Change and manual modes empty the selected slot's file name; random mode clears the folder,
    // its file count and its file list together so none is left stale, and does so only when a
    // folder is the random source.
    switch (m.wall.WMode) {
    case WallModeChange:
        m.wall.WC[m.run.SelectedChangeSlot].WCFileName.clear();
        m_changes->ShowChangeRow(m.run.SelectedChangeSlot);
        break;
    case WallModeRandom:
        if (m.wall.WR.WRMode == RandomSourceFolder) {
            m.wall.WR.WRFolderName.clear();
            m.wall.WR.WRFileNum = 0;
            m.wall.WR.WRFileList.clear();
            m_random->ShowFolder();
        }
        break;
    case WallModeManual:
        m.wall.WM[m.run.SelectedManualSlot].WMFileName.clear();
        m_manual->ForgetVanishedFile(m.run.SelectedManualSlot);
        break;
    default:
        break;
    }
}

void SlotPopUp::mnuPopUpConfig_Click() {
    if (model().run.CurrentTab == 0)
        OptionCommands::OpenWallOption(m_window, CurrentWallpaperIndex(), m_schedule, m_manual);
}

// Random mode has no single slot, so the dialog is offered only for change or manual slots; the
// slot index is the selection the last press stored.
void SlotPopUp::mnuPopUpMulti_Click() {
    const Model& m = model();
    if (m.run.CurrentTab != 0 || m.wall.WMode == WallModeRandom)
        return;
    const bool manual = m.wall.WMode == WallModeManual;
    const int slot = manual ? m.run.SelectedManualSlot : m.run.SelectedChangeSlot;
    const SchedulePause pause(m_schedule);
    frmSetWMulti dialog(m_window, manual ? WallModeManual : WallModeChange, slot);
    dialog.exec();
}

void SlotPopUp::mnuPopUpPrev_Click() {
    frmWallPrev preview(m_window);
    preview.exec();
    // The panels are touched only when the preview dropped a vanished file; the mode picks the
    // panel, and any mode other than change is treated as manual.
    if (!preview.ForgotVanishedFile())
        return;
    const RunState& run = model().run;
    if (model().wall.WMode == WallModeChange)
        m_changes->ShowChangeRow(run.SelectedChangeSlot);
    else
        m_manual->ForgetVanishedFile(run.SelectedManualSlot);
}

// Takes the picture of the selected change or manual slot; random mode, another tab, an empty name
// or a missing file all end the command without a message.
void SlotPopUp::mnuPopUpEdit_Click() {
    Model& m = model();
    std::string picture;
    if (m.run.CurrentTab == 0) {
        if (m.wall.WMode == WallModeChange)
            picture = m.wall.WC[m.run.SelectedChangeSlot].WCFileName;
        else if (m.wall.WMode == WallModeManual)
            picture = m.wall.WM[m.run.SelectedManualSlot].WMFileName;
    }
    if (picture.empty() || !FileExists(picture))
        return;
    // The host's own paint program stands in for the system's; it is kept like
    // a program the user chose.
    if (m.app.PEditerPath.empty())
        m.app.PEditerPath = FindProgram(DefaultPaintPrograms());
    if (!host().launcher)
        return;
    // A nonzero association flag sends the picture to the system's handler and ignores the stored
    // program, even one just filled in above.
    if (m.app.PEditerConect != 0) {
        host().launcher->openDocument(picture);
        return;
    }
    // A stored program path that does not exist ends the command silently.
    if (!FileExists(m.app.PEditerPath))
        return;
    // Two arguments, no shell: a picture path with spaces or quotes stays one.
    host().launcher->startProgram({m.app.PEditerPath, picture});
}

} // namespace zeb
