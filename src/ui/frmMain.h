#pragma once

#include "ui/kit/ControlTable.h"

#include <QMainWindow>
#include <span>

class QCloseEvent;
class QWidget;

namespace zeb {

class ChangePanel;
class ClockBox;
class ManualPanel;
class ModePanel;
class QuickHelpBar;
class RandomPanel;
class ScheduleTimers;
class TabControl;
class TrayIcon;

// The program's one main window. It is created once by Main and lives until the
// process ends; closing it by any route unloads it and shuts the program down.
// It is composed of panels, one class each; the controls keep their designed
// names so the code reads side by side with the window's layout tables.
class frmMain : public QMainWindow {
    Q_OBJECT

  public:
    // Client area below the menu bar, in pixels: the controls of the designed
    // layout reach 593 x 337, so one more row and column of margin.
    static constexpr int kClientWidth = 594;
    static constexpr int kClientHeight = 338;

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's own controls in twips of its client area, the panels' frames
    // among them, and its menus.
    static std::span<const ControlSpec> Controls();
    static std::span<const MenuSpec> Menus();

    // The font most captions use, before the host maps it to an installed one.
    static QFont CaptionFont();

    // The exit command of the menu, the button and the tray menu.
    void RequestExit();

    // Puts the window in its start-up state once it has been set up: on the
    // screen with StartWndStyle 0, minimised to the tray with 1 (on the screen
    // when the desktop has no tray, so it can always be found).
    void ShowStartWindow();

    // A mouse move over the window's own surface, and every tray icon event as its
    // mouse-message number in x: clears the quick-help bar, then, only while the
    // window is minimised or hidden, 515 (double click) restores it and 516 (right
    // button) opens the tray menu.
    void Form_MouseMove(int x);

    // On the screen, restored from the tray or from minimised, in front and
    // active: what a later start of the program asks for, with the activation
    // token its launcher gave it on Wayland.
    void BringToFront(const QString& activationToken = {});

    // True while the window is minimised or hidden behind its tray icon.
    bool IsMinimisedToTray() const;

    // The view menu's clock and always-on-top toggles.
    void mnuVisibWatch_Click();
    void mnuVisibFornt_Click();

    // Shows the model's change slots, random settings and manual slots in their
    // panels: after start-up and Open with the thumbnails drawn, after Clear all
    // with them cleared.
    void RefreshPanels(bool renderThumbnails);

    // The mode switch: the frame of mode `m` usable, the others greyed, and the
    // timer of that mode running. Also run after Open loads a settings file.
    void optWMode_Click(int m);

    // Writes change slot i of the model into its row.
    void ShowChangeRow(int i);

    // Writes the window's place into the model as the unload does: the settings
    // of a run that ends without an unload (the display went first) still keep it.
    // Reads only what the window already knows, never the display.
    void RecordPlacement();

    // The clock tick, the change-mode scheduler and the random rotation with their timers.
    ScheduleTimers* Schedule() const { return m_schedule; }

  signals:
    // The window has been unloaded: the program's run is over.
    void unloaded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Form_Load();
    void Form_Unload();
    void CreateMenus();
    void CreateControls();
    void CreateScheduleParts();
    void PlaceWindow();
    void ApplyViewOptions();
    void ShowClock(bool on);
    void WireQuickHelp();
    void Form_Resize();
    void RestoreFromTray();
    void SSTab1_Click(int previousTab);
    void mnuFileEnd_Click();
    void cmdEnd_Click();
    void cmdWndMin_Click();

    bool m_unloaded = false;

    // Every menu and control of the window's tables, by name: the command classes
    // take the items they answer from it, and tests find them the same way.
    ControlSet m_parts;

    // The panels the window itself shows the model in.
    TabControl* SSTab1 = nullptr;
    ChangePanel* fraWC = nullptr;
    RandomPanel* fraWR = nullptr;
    ManualPanel* fraWM = nullptr;
    ModePanel* fraWMode = nullptr;
    QuickHelpBar* picQHelp = nullptr;
    ClockBox* picClock = nullptr;

    QWidget* m_client = nullptr;
    ScheduleTimers* m_schedule = nullptr;
    TrayIcon* m_tray = nullptr;
};

} // namespace zeb
