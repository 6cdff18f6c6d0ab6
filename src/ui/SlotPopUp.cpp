#include "ui/SlotPopUp.h"

#include "core/Model.h"
#include "platform/FileChoosers.h"
#include "platform/ProgramSearch.h"
#include "platform/Services.h"
#include "ui/ChangePanel.h"
#include "ui/EventLabel.h"
#include "ui/ManualPanel.h"
#include "ui/RandomPanel.h"
#include "ui/ScheduleTimers.h"
#include "ui/frmMain.h"
#include "ui/frmWallOption.h"
#include "ui/frmWallPrev.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <filesystem>

namespace zeb {

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace

std::vector<std::string> DefaultPaintPrograms() {
    return {"pinta", "kolourpaint", "mtpaint", "gimp"};
}

SlotPopUp::SlotPopUp(frmMain* main) : QObject(main), m_main(main) {
    for (int i = 0; i < ChangeSlotCount; ++i) {
        EventLabel* label = main->fraWC->lblWCFName[size_t(i)];
        connect(label, &EventLabel::pressed, this,
                [this, i](Qt::MouseButton b, const QPoint& at) { lblWCFName_MouseDown(i, b, at); });
        connect(label, &EventLabel::doubleClicked, this, [this] { mnuPopUpRegist_Click(); });
    }
    connect(main->fraWR->lblWRFolder, &EventLabel::pressed, this,
            [this](Qt::MouseButton b, const QPoint& at) { lblWRFolder_MouseDown(b, at); });
    for (int i = 0; i < ManualSlotCount; ++i)
        connect(main->fraWM->picWMWall[size_t(i)], &EventLabel::pressed, this,
                [this, i](Qt::MouseButton b, const QPoint& at) { picWMWall_MouseDown(i, b, at); });

    connect(main->mnuPopUpRegist, &QAction::triggered, this, [this] { mnuPopUpRegist_Click(); });
    connect(main->mnuPopUpDel, &QAction::triggered, this, [this] { mnuPopUpDel_Click(); });
    connect(main->mnuPopUpConfig, &QAction::triggered, this, [this] { mnuPopUpConfig_Click(); });
    connect(main->mnuPopUpPrev, &QAction::triggered, this, [this] { mnuPopUpPrev_Click(); });
    connect(main->mnuPopUpEdit, &QAction::triggered, this, [this] { mnuPopUpEdit_Click(); });
}

void SlotPopUp::lblWCFName_MouseDown(int i, Qt::MouseButton button, const QPoint& globalPos) {
    model().run.SelectedChangeSlot = uint8_t(i);
    if (button == Qt::RightButton)
        PopUp(true, globalPos);
}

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
    m_main->mnuPopUpRegist->setVisible(true);
    m_main->mnuPopUpDel->setVisible(true);
    m_main->sepPopUp1->setVisible(true);
    m_main->mnuPopUpConfig->setVisible(true);
    m_main->mnuPopUpPrev->setVisible(wholeMenu);
    m_main->sepPopUp2->setVisible(wholeMenu);
    m_main->mnuPopUpEdit->setVisible(wholeMenu);
    m_main->mnuPopUp->popup(globalPos);
}

void SlotPopUp::mnuPopUpRegist_Click() {
    Model& m = model();
    QTimer* timWall = m_main->Schedule()->timWall;
    timWall->stop();
    if (m.run.CurrentTab == 0) {
        if (m.wall.WMode == WallModeRandom) {
            m_main->fraWR->cmdWRFolder_Click();
        } else {
            const std::string path = ChooseOpenFile(kSlotPictureFilter, CurrentFolder());
            if (!path.empty() && m.wall.WMode == WallModeChange) {
                m.wall.WC[m.run.SelectedChangeSlot].WCFileName = path;
                m_main->ShowChangeRow(m.run.SelectedChangeSlot);
            } else if (!path.empty() && m.wall.WMode == WallModeManual) {
                const int j = m.run.SelectedManualSlot;
                m.wall.WM[size_t(j)].WMFileName = path;
                if (m.app.WMPrevView == 1)
                    m_main->fraWM->RedrawOrForget(j);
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
        m_main->ShowChangeRow(m.run.SelectedChangeSlot);
        break;
    case WallModeRandom:
        if (m.wall.WR.WRMode == RandomSourceFolder) {
            m.wall.WR.WRFolderName.clear();
            m.wall.WR.WRFileNum = 0;
            m.wall.WR.WRFileList.clear();
            m_main->fraWR->ShowFolder();
        }
        break;
    case WallModeManual:
        m.wall.WM[m.run.SelectedManualSlot].WMFileName.clear();
        m_main->fraWM->ForgetVanishedFile(m.run.SelectedManualSlot);
        break;
    default:
        break;
    }
}

void SlotPopUp::mnuPopUpConfig_Click() {
    if (model().run.CurrentTab == 0)
        ShowWallOption(m_main, CurrentWallpaperIndex());
}

void SlotPopUp::mnuPopUpPrev_Click() {
    frmWallPrev::ShowPreview(m_main);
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
    if (picture.empty() || !FileExists(picture))
        return;
    // The host's own paint program stands in for the system's; it is kept like
    // a program the user chose.
    if (m.app.PEditerPath.empty())
        m.app.PEditerPath = FindProgram(DefaultPaintPrograms());
    if (!host().launcher)
        return;
    if (m.app.PEditerConect != 0) {
        host().launcher->openDocument(picture);
        return;
    }
    if (!FileExists(m.app.PEditerPath))
        return;
    // Two arguments, no shell: a picture path with spaces or quotes stays one.
    host().launcher->startProgram({m.app.PEditerPath, picture});
}

} // namespace zeb
