/*
 * Opens one right-click menu for three kinds of target (the change-slot labels, the random folder
 * label and the manual thumbnails) and carries out its commands on whatever the current wallpaper
 * mode means. A press first records the slot index in the model's run state, so the commands read
 * SelectedChangeSlot or SelectedManualSlot rather than taking an argument. Each command reads
 * CurrentTab and WMode again, writes the chosen or cleared path into the model, then asks the
 * matching panel to show it again.
 */
#include "ui/SlotPopUp.h"

#include "core/Model.h"
#include "platform/FileChoosers.h"
#include "platform/ProgramSearch.h"
#include "platform/Services.h"
#include "ui/ChangePanel.h"
#include "ui/EventLabel.h"
#include "ui/ManualPanel.h"
#include "ui/OptionCommands.h"
#include "ui/RandomPanel.h"
#include "ui/ScheduleTimers.h"
#include "ui/frmWallOption.h"
#include "ui/frmWallPrev.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <filesystem>

namespace zeb {

namespace {

// A path counts only when it names a regular file; a folder or a failed check gives false, with
// the error kept in `ec` instead of thrown.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace

std::vector<std::string> DefaultPaintPrograms() {
    return {"pinta", "kolourpaint", "mtpaint", "gimp"};
}

SlotPopUp::SlotPopUp(QWidget* window, const SlotPopUpParts& parts)
    : QObject(window), m_window(window), m_parts(parts) {
    for (int i = 0; i < ChangeSlotCount; ++i) {
        EventLabel* label = parts.fraWC->lblWCFName[size_t(i)];
        connect(label, &EventLabel::pressed, this,
                [this, i](Qt::MouseButton b, const QPoint& at) { lblWCFName_MouseDown(i, b, at); });
        // A double click on a change-slot label goes straight to the register command, as if it
        // had been chosen from the menu.
        connect(label, &EventLabel::doubleClicked, this, [this] { mnuPopUpRegist_Click(); });
    }
    connect(parts.fraWR->lblWRFolder, &EventLabel::pressed, this,
            [this](Qt::MouseButton b, const QPoint& at) { lblWRFolder_MouseDown(b, at); });
    for (int i = 0; i < ManualSlotCount; ++i)
        connect(parts.fraWM->picWMWall[size_t(i)], &EventLabel::pressed, this,
                [this, i](Qt::MouseButton b, const QPoint& at) { picWMWall_MouseDown(i, b, at); });

    connect(parts.mnuPopUpRegist, &QAction::triggered, this, [this] { mnuPopUpRegist_Click(); });
    connect(parts.mnuPopUpDel, &QAction::triggered, this, [this] { mnuPopUpDel_Click(); });
    connect(parts.mnuPopUpConfig, &QAction::triggered, this, [this] { mnuPopUpConfig_Click(); });
    connect(parts.mnuPopUpPrev, &QAction::triggered, this, [this] { mnuPopUpPrev_Click(); });
    connect(parts.mnuPopUpEdit, &QAction::triggered, this, [this] { mnuPopUpEdit_Click(); });
}

// Any button records the slot, so a left press also picks the slot a later command acts on; only
// the right button opens the menu.
void SlotPopUp::lblWCFName_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos) {
    model().run.SelectedChangeSlot = uint8_t(i);
    if (button == Qt::RightButton)
        PopUp(true, globalPos);
}

// Records no slot: the random-mode commands act on the one folder.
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
    m_parts.mnuPopUpRegist->setVisible(true);
    m_parts.mnuPopUpDel->setVisible(true);
    m_parts.sepPopUp1->setVisible(true);
    m_parts.mnuPopUpConfig->setVisible(true);
    // The folder's menu (wholeMenu false) drops preview, the second separator and edit.
    m_parts.mnuPopUpPrev->setVisible(wholeMenu);
    m_parts.sepPopUp2->setVisible(wholeMenu);
    m_parts.mnuPopUpEdit->setVisible(wholeMenu);
    m_parts.mnuPopUp->popup(globalPos);
}

void SlotPopUp::mnuPopUpRegist_Click() {
    Model& m = model();
    QTimer* timWall = m_parts.schedule->timWall;
    // The wallpaper timer stays stopped while the chooser is open; afterwards it restarts only in
    // change mode, so in random or manual mode it is left stopped.
    timWall->stop();
    if (m.run.CurrentTab == 0) {
        if (m.wall.WMode == WallModeRandom) {
            m_parts.fraWR->cmdWRFolder_Click();
        } else {
            const std::string path = ChooseOpenFile(kSlotPictureFilter, CurrentFolder());
            // WMode is read again after the chooser returns; an empty path from a cancelled
            // chooser leaves the slot as it was.
            if (!path.empty() && m.wall.WMode == WallModeChange) {
                m.wall.WC[m.run.SelectedChangeSlot].WCFileName = path;
                m_parts.fraWC->ShowChangeRow(m.run.SelectedChangeSlot);
            } else if (!path.empty() && m.wall.WMode == WallModeManual) {
                const int j = m.run.SelectedManualSlot;
                m.wall.WM[size_t(j)].WMFileName = path;
                // The thumbnail is redrawn only when WMPrevView is 1.
                if (m.app.WMPrevView == 1)
                    m_parts.fraWM->RedrawOrForget(j);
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
    switch (m.wall.WMode) {
    case WallModeChange:
        m.wall.WC[m.run.SelectedChangeSlot].WCFileName.clear();
        m_parts.fraWC->ShowChangeRow(m.run.SelectedChangeSlot);
        break;
    case WallModeRandom:
        // Only a folder source is cleared; with the user's own list as source, delete does
        // nothing. The count is zeroed with the list so the two stay in step.
        if (m.wall.WR.WRMode == RandomSourceFolder) {
            m.wall.WR.WRFolderName.clear();
            m.wall.WR.WRFileNum = 0;
            m.wall.WR.WRFileList.clear();
            m_parts.fraWR->ShowFolder();
        }
        break;
    case WallModeManual:
        m.wall.WM[m.run.SelectedManualSlot].WMFileName.clear();
        m_parts.fraWM->ForgetVanishedFile(m.run.SelectedManualSlot);
        break;
    default:
        break;
    }
}

void SlotPopUp::mnuPopUpConfig_Click() {
    if (model().run.CurrentTab == 0)
        OptionCommands::OpenWallOption(m_window, CurrentWallpaperIndex(), m_parts.schedule,
                                       m_parts.fraWM);
}

void SlotPopUp::mnuPopUpPrev_Click() {
    frmWallPrev preview(m_window);
    preview.exec();
    // The panels are shown again only when the preview dropped a file that had gone; any mode but
    // change goes to the manual panel.
    if (!preview.ForgotVanishedFile())
        return;
    const RunState& run = model().run;
    if (model().wall.WMode == WallModeChange)
        m_parts.fraWC->ShowChangeRow(run.SelectedChangeSlot);
    else
        m_parts.fraWM->ForgetVanishedFile(run.SelectedManualSlot);
}

void SlotPopUp::mnuPopUpEdit_Click() {
    Model& m = model();
    std::string picture;
    if (m.run.CurrentTab == 0) {
        if (m.wall.WMode == WallModeChange)
            picture = m.wall.WC[m.run.SelectedChangeSlot].WCFileName;
        else if (m.wall.WMode == WallModeManual)
            picture = m.wall.WM[m.run.SelectedManualSlot].WMFileName;
    }
    // Edit needs an existing picture file in change or manual mode on the first tab; anything else
    // returns quietly.
    if (picture.empty() || !FileExists(picture))
        return;
    // The host's own paint program stands in for the system's; it is kept like
    // a program the user chose.
    if (m.app.PEditerPath.empty())
        m.app.PEditerPath = FindProgram(DefaultPaintPrograms());
    if (!host().launcher)
        return;
    // A non-zero PEditerConect hands the picture to the desktop's default application and skips
    // the paint-program path entirely.
    if (m.app.PEditerConect != 0) {
        host().launcher->openDocument(picture);
        return;
    }
    // An empty or stale program path ends here without launching anything.
    if (!FileExists(m.app.PEditerPath))
        return;
    // Two arguments, no shell: a picture path with spaces or quotes stays one.
    host().launcher->startProgram({m.app.PEditerPath, picture});
}

} // namespace zeb
