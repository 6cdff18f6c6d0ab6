#pragma once

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class QGroupBox;

namespace zeb {

class ClockBox;
class ProgressBox;
class ScheduleTimers;

// The program's one main window. It is created once by Main and lives until the
// process ends; closing it by any route unloads it and shuts the program down.
class frmMain : public QMainWindow {
    Q_OBJECT

  public:
    // Client area below the menu bar, in pixels: the controls of the designed
    // layout reach 593 x 337, so one more row and column of margin.
    static constexpr int kClientWidth = 594;
    static constexpr int kClientHeight = 338;

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The font most captions use, before the host maps it to an installed one.
    static QFont CaptionFont();

    // The exit command of the menu, the button and (later) the tray menu.
    void RequestExit();

    // The clock tick, the change-mode scheduler and the random rotation with their timers.
    ScheduleTimers* Schedule() const { return m_schedule; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void Form_Unload();
    void CreateMenus();
    void CreateControls();
    void CreateScheduleParts();
    void PlaceWindow();
    void mnuFileEnd_Click();
    void cmdEnd_Click();
    void cmdWndMin_Click();

    bool m_unloaded = false;

    QWidget* m_client = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileEnd = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* cmdWndMin = nullptr;
    QPushButton* cmdEnd = nullptr;
    ClockBox* picClock = nullptr;
    QGroupBox* fraWR = nullptr;
    ProgressBox* picWRProgress = nullptr;
    ScheduleTimers* m_schedule = nullptr;
};

} // namespace zeb
