/*
 * Gathers typed pointers to the main window's menus, actions, panels and controls by looking each
 * one up under its object name. Parts fills every field of a MainParts from a built frmMain
 * through Find, one lookup per field. A name that is missing, or that belongs to an object of
 * another type, records a non-fatal test failure and leaves that field null. The test then goes
 * on, and the remaining lookups still run. A test calls Parts once the window exists and reads
 * only the fields it needs.
 */
#pragma once

#include "ui/ChangePanel.h"
#include "ui/ClockBox.h"
#include "ui/ControlPanelBox.h"
#include "ui/EventLabel.h"
#include "ui/ManualPanel.h"
#include "ui/ModePanel.h"
#include "ui/QuickHelpBar.h"
#include "ui/RandomPanel.h"
#include "ui/SoundPanel.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace zeb::test {

// The main window's menus, panels and controls, found by their designed names the
// way a user finds them on the screen; the window keeps its parts to itself.
struct MainParts {
    // Each field starts null and stays null when Parts cannot find its name, so a test must check
    // a field before it dereferences it.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileASave = nullptr;
    QAction* mnuFileClear = nullptr;
    QAction* mnuFileEnd = nullptr;
    QMenu* mnuVisib = nullptr;
    QAction* mnuVisibWMPrev = nullptr;
    QAction* mnuVisibWatch = nullptr;
    QAction* mnuVisibFornt = nullptr;
    QMenu* mnuOption = nullptr;
    QAction* mnuOptionWall = nullptr;
    QAction* mnuOptionConfig = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpOnHelp = nullptr;
    QAction* mnuHelpReadme = nullptr;
    QAction* mnuHelpHP = nullptr;
    QAction* mnuHelpVer = nullptr;
    QMenu* mnuPopUp = nullptr;
    QAction* mnuPopUpRegist = nullptr;
    QAction* mnuPopUpDel = nullptr;
    // These are found as QActions like the commands around them, since a Qt menu's separators are
    // actions too.
    QAction* sepPopUp1 = nullptr;
    QAction* mnuPopUpConfig = nullptr;
    QAction* mnuPopUpPrev = nullptr;
    QAction* sepPopUp2 = nullptr;
    QAction* mnuPopUpEdit = nullptr;
    QMenu* mnuTask = nullptr;
    QAction* mnuTaskMove = nullptr;
    QAction* mnuTaskEnd = nullptr;
    // The tab control and the panels use the program's own widget classes; findChild checks the
    // class as well as the name, so a child with the right name but another class counts as
    // missing.
    TabControl* SSTab1 = nullptr;
    ChangePanel* fraWC = nullptr;
    RandomPanel* fraWR = nullptr;
    ManualPanel* fraWM = nullptr;
    ModePanel* fraWMode = nullptr;
    SoundPanel* Frame2 = nullptr;
    ControlPanelBox* Frame3 = nullptr;
    QPushButton* cmdConfig = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* cmdWndMin = nullptr;
    QPushButton* cmdEnd = nullptr;
    QuickHelpBar* picQHelp = nullptr;
    ClockBox* picClock = nullptr;
};

// findChild searches all of w's descendants and returns the first whose object name matches and
// whose class casts to T. On no match, it records a non-fatal gtest failure naming the object and
// still returns null, so one missing part does not stop the other lookups.
template <class T> T* Find(const QObject& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "the main window has no " << name;
    return found;
}

// Each lookup is independent, so the order of the calls does not matter, and a window with several
// missing parts reports every one of them in a single run.
inline MainParts Parts(const frmMain& w) {
    MainParts p;
    p.mnuFile = Find<QMenu>(w, "mnuFile");
    p.mnuFileOpen = Find<QAction>(w, "mnuFileOpen");
    p.mnuFileSave = Find<QAction>(w, "mnuFileSave");
    p.mnuFileASave = Find<QAction>(w, "mnuFileASave");
    p.mnuFileClear = Find<QAction>(w, "mnuFileClear");
    p.mnuFileEnd = Find<QAction>(w, "mnuFileEnd");
    p.mnuVisib = Find<QMenu>(w, "mnuVisib");
    p.mnuVisibWMPrev = Find<QAction>(w, "mnuVisibWMPrev");
    p.mnuVisibWatch = Find<QAction>(w, "mnuVisibWatch");
    p.mnuVisibFornt = Find<QAction>(w, "mnuVisibFornt");
    p.mnuOption = Find<QMenu>(w, "mnuOption");
    p.mnuOptionWall = Find<QAction>(w, "mnuOptionWall");
    p.mnuOptionConfig = Find<QAction>(w, "mnuOptionConfig");
    p.mnuHelp = Find<QMenu>(w, "mnuHelp");
    p.mnuHelpContents = Find<QAction>(w, "mnuHelpContents");
    p.mnuHelpOnHelp = Find<QAction>(w, "mnuHelpOnHelp");
    p.mnuHelpReadme = Find<QAction>(w, "mnuHelpReadme");
    p.mnuHelpHP = Find<QAction>(w, "mnuHelpHP");
    p.mnuHelpVer = Find<QAction>(w, "mnuHelpVer");
    p.mnuPopUp = Find<QMenu>(w, "mnuPopUp");
    p.mnuPopUpRegist = Find<QAction>(w, "mnuPopUpRegist");
    p.mnuPopUpDel = Find<QAction>(w, "mnuPopUpDel");
    p.sepPopUp1 = Find<QAction>(w, "sepPopUp1");
    p.mnuPopUpConfig = Find<QAction>(w, "mnuPopUpConfig");
    p.mnuPopUpPrev = Find<QAction>(w, "mnuPopUpPrev");
    p.sepPopUp2 = Find<QAction>(w, "sepPopUp2");
    p.mnuPopUpEdit = Find<QAction>(w, "mnuPopUpEdit");
    p.mnuTask = Find<QMenu>(w, "mnuTask");
    p.mnuTaskMove = Find<QAction>(w, "mnuTaskMove");
    p.mnuTaskEnd = Find<QAction>(w, "mnuTaskEnd");
    p.SSTab1 = Find<TabControl>(w, "SSTab1");
    p.fraWC = Find<ChangePanel>(w, "fraWC");
    p.fraWR = Find<RandomPanel>(w, "fraWR");
    p.fraWM = Find<ManualPanel>(w, "fraWM");
    p.fraWMode = Find<ModePanel>(w, "fraWMode");
    p.Frame2 = Find<SoundPanel>(w, "Frame2");
    p.Frame3 = Find<ControlPanelBox>(w, "Frame3");
    p.cmdConfig = Find<QPushButton>(w, "cmdConfig");
    p.Label8 = Find<QLabel>(w, "Label8");
    p.cmdWndMin = Find<QPushButton>(w, "cmdWndMin");
    p.cmdEnd = Find<QPushButton>(w, "cmdEnd");
    p.picQHelp = Find<QuickHelpBar>(w, "picQHelp");
    p.picClock = Find<ClockBox>(w, "picClock");
    return p;
}

} // namespace zeb::test
