#include "ui/frmMain.h"

#include "core/Lifecycle.h"
#include "core/Model.h"
#include "engine/ClockText.h"
#include "engine/WallpaperApplier.h"
#include "platform/Services.h"
#include "platform/screens/DesktopStyleWatch.h"
#include "platform/screens/UserActivation.h"
#include "ui/commands/ControlPanelCommands.h"
#include "ui/commands/FileCommands.h"
#include "ui/commands/HelpCommands.h"
#include "ui/commands/OptionCommands.h"
#include "ui/commands/SlotPopUp.h"
#include "ui/kit/AppIcon.h"
#include "ui/kit/ClockBox.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/ProgressBox.h"
#include "ui/kit/ScreenPlace.h"
#include "ui/kit/TabControl.h"
#include "ui/kit/Twips.h"
#include "ui/kit/WindowTopmost.h"
#include "ui/panels/ChangePanel.h"
#include "ui/panels/ControlPanelBox.h"
#include "ui/panels/ManualPanel.h"
#include "ui/panels/ModePanel.h"
#include "ui/panels/QuickHelpBar.h"
#include "ui/panels/RandomPanel.h"
#include "ui/panels/ScheduleTimers.h"
#include "ui/panels/SoundPanel.h"
#include "ui/panels/TrayIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>

namespace zeb {

namespace {

// Only the wallpaper tab and the options tab are ever shown; the ones between
// them hold nothing the program uses.
constexpr int kWallpaperTab = 0;
constexpr int kOptionsTab = 7;

// One pixel row of the etched line under the menu bar.
void AddRule(QWidget* parent, int row, const QColor& colour) {
    auto* rule = new QWidget(parent);
    rule->setAutoFillBackground(true);
    QPalette p = rule->palette();
    p.setColor(QPalette::Window, colour);
    rule->setPalette(p);
    rule->setGeometry(0, row, frmMain::kClientWidth, 1);
}

QStringList TabCaptions() {
    return {QStringLiteral("壁紙"),          QStringLiteral("ｽｸﾘｰﾝｾｰﾊﾞ"),
            QStringLiteral("画面のﾃﾞｻﾞｲﾝ"),  QStringLiteral("ｻｳﾝﾄﾞ"),
            QStringLiteral("起動・終了ﾛｺﾞ"), QStringLiteral("ｱﾗｰﾑ"),
            QStringLiteral("OEMﾛｺﾞ"),        QStringLiteral("ｵﾌﾟｼｮﾝ")};
}

// The two tab pages that take part; the others stay hidden.
constexpr const char* kWallTab = "SSTab1Page0";
constexpr const char* kOptionTab = "SSTab1Page7";

// The panels are frames of their own classes; each places its own controls.
constexpr ControlSpec kControls[] = {
    {"SSTab1", ControlKind::Custom, {120, 120, 7230, 4575}},
    ControlSpec{"fraWC", ControlKind::Custom, {120, 480, 5415, 2535}, "切り替え"}.in(kWallTab),
    ControlSpec{"fraWR", ControlKind::Custom, {120, 3120, 5415, 1335}, "ランダム"}.in(kWallTab),
    ControlSpec{"fraWM", ControlKind::Custom, {5640, 480, 1455, 2535}, "マニュアル"}.in(kWallTab),
    ControlSpec{"fraWMode", ControlKind::Custom, {5640, 3120, 1455, 1335}, "モード"}.in(kWallTab),
    ControlSpec{"Frame2", ControlKind::Custom, {120, 480, 5175, 3975}, "効果音の設定"}.in(
        kOptionTab),
    ControlSpec{"Frame3", ControlKind::Custom, {5400, 480, 1695, 2535}, "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ"}.in(
        kOptionTab),
    ControlSpec{"cmdConfig", ControlKind::Button, {5400, 4080, 1695, 375}, "環境設定"}.in(
        kOptionTab),
    ControlSpec{
        "Label8", ControlKind::EventLabel, {7440, 160, 1455, 255}, "Zebrine", {12, true, true}}
        .seeThrough(),
    {"cmdWndMin", ControlKind::Button, {7440, 3840, 1335, 375}, "最小化"},
    {"cmdEnd", ControlKind::Button, {7440, 4320, 1335, 375}, "終了"},
    {"picQHelp", ControlKind::Custom, {15, 4755, 5955, 300}},
    {"picClock", ControlKind::Custom, {6000, 4755, 2895, 300}},
};

constexpr MenuSpec kMenus[] = {
    {"mnuFile", "ﾌｧｲﾙ(&F)", 0},
    {"mnuFileOpen", "設定を開く(O)..."},
    {"mnuFileSave", "設定を上書き保存(&S)"},
    {"mnuFileASave", "設定を名前を付けて保存(A)..."},
    {"", "-"},
    {"mnuFileClear", "設定をすべてクリア(&C)"},
    {"", "-"},
    {"mnuFileEnd", "終了(&X)"},
    {"mnuVisib", "表示(&V)", 0},
    {"mnuVisibWMPrev", "ﾏﾆｭｱﾙのﾌﾟﾚﾋﾞｭｰを表示(&P)", 1, true},
    {"", "-"},
    {"mnuVisibWatch", "時計を表示(&W)", 1, true},
    {"", "-"},
    {"mnuVisibFornt", "常に手前に表示(&F)", 1, true},
    {"mnuOption", "ｵﾌﾟｼｮﾝ(&O)", 0},
    {"mnuOptionWall", "壁紙の設定(&W)..."},
    {"mnuOptionConfig", "環境設定(&O)..."},
    {"mnuHelp", "ﾍﾙﾌﾟ(&H)", 0},
    {"mnuHelpContents", "目次(&C)..."},
    {"mnuHelpOnHelp", "ﾍﾙﾌﾟの使い方(&U)"},
    {"", "-"},
    {"mnuHelpReadme", "Readme.txtを表示(&T)"},
    {"mnuHelpHP", "ﾎｰﾑﾍﾟｰｼﾞ(&H)"},
    {"", "-"},
    {"mnuHelpVer", "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    // Kept out of the bar; shown as pop-ups where they are needed.
    {"mnuPopUp", "ﾎﾟｯﾌﾟｱｯﾌﾟ", 0, false, true},
    {"mnuPopUpRegist", "登録(&R)"},
    {"mnuPopUpDel", "削除(&D)"},
    {"sepPopUp1", "-"},
    {"mnuPopUpConfig", "設定(&C)"},
    {"mnuPopUpMulti", "ﾓﾆﾀｰ別･ﾀﾞｰｸ用(&M)"},
    {"mnuPopUpPrev", "ﾌﾟﾚﾋﾞｭｰ(&P)"},
    {"sepPopUp2", "-"},
    {"mnuPopUpEdit", "編集(&E)"},
    {"mnuTask", "ﾀｽｸﾄﾚｲ", 0, false, true},
    {"mnuTaskMove", "元の大きさに戻す(&M)"},
    {"mnuTaskEnd", "終了(&X)"},
};

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    // Fixed single border: a minimise button but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Form_Load();
    // Not a wallpaper change of the schedule's: no sound, and only a wallpaper
    // with a dark picture of its own goes up again.
    new DesktopStyleWatch([] { ApplyWallpaperForStyle(); }, this);
}

frmMain::~frmMain() = default;

std::span<const ControlSpec> frmMain::Controls() {
    return kControls;
}

std::span<const MenuSpec> frmMain::Menus() {
    return kMenus;
}

QFont frmMain::CaptionFont() {
    return DesignFont(9.75, true);
}

void frmMain::Form_Load() {
    setWindowTitle(QStringLiteral("Zebrine") + QStringLiteral(" Version") + QStringLiteral("1.5"));
    setWindowIcon(AppIcon());
    CreateMenus();
    CreateControls();
    CreateScheduleParts();
    fraWM->Attach(m_parts, picQHelp);
    SetMainWindow(this);
    new HelpCommands(this, m_parts);
    new ControlPanelCommands(m_parts.get<ControlPanelBox>("Frame3"), this);
    PlaceWindow();
    m_tray = new TrayIcon(AppIcon(), windowTitle(), this);
    m_tray->SetWindow(this, m_parts.get<QMenu>("mnuTask"));
    connect(m_tray, &TrayIcon::mouseMessage, this, [this](int number) { Form_MouseMove(number); });
    ApplyViewOptions();
    RefreshPanels(true);
    m_parts.get<SoundPanel>("Frame2")->ShowSounds();
    SampleClockNow();
    SSTab1_Click(kWallpaperTab);
    for (int tab = kWallpaperTab + 1; tab < kOptionsTab; ++tab)
        SSTab1->setTabVisible(tab, false);
    WireQuickHelp();
    // The commands of the menus and of the slot pop-up, before the stored mode's
    // timer starts; each shows again what its dialogs changed.
    new OptionCommands(this, m_parts, m_schedule, fraWM);
    new SlotPopUp(this, m_parts, fraWC, fraWR, fraWM, m_schedule);
    new FileCommands(this, m_parts,
                     {[this](bool render) { RefreshPanels(render); },
                      [this](int mode) { optWMode_Click(mode); }});

    // The mode switch runs last, once every panel shows the model. A mode the
    // buttons cannot show is taken as manual, the one that changes nothing.
    if (model().wall.WMode > WallModeManual)
        model().wall.WMode = WallModeManual;
    optWMode_Click(model().wall.WMode);
}

void frmMain::ShowStartWindow() {
    if (model().app.StartWndStyle != 1) {
        show();
        return;
    }
    if (TrayIcon::Available()) {
        // Hidden behind the tray icon from the start; the native window exists so
        // the desktop can find it, but it is never mapped until restored.
        winId();
        return;
    }
    // Without a tray a window started minimised is lost on desktops that have no
    // taskbar either (GNOME): it comes up on the screen instead.
    show();
}

void frmMain::RefreshPanels(bool renderThumbnails) {
    for (int i = 0; i < ChangeSlotCount; ++i)
        ShowChangeRow(i);
    fraWR->ShowSettings();
    fraWM->RefreshThumbnails(renderThumbnails);
    fraWM->ShowPosition();
}

void frmMain::optWMode_Click(int m) {
    const BusyCursorGuard busy;
    if (m < WallModeChange || m > WallModeManual)
        m = WallModeManual;
    model().wall.WMode = static_cast<uint8_t>(m);
    fraWMode->ShowMode(m);

    fraWC->EnableRows(false);
    fraWR->EnableForMode(false);
    m_schedule->timWRChange->stop();
    fraWM->EnableForMode(false);

    switch (m) {
    case WallModeChange:
        // Re-arms the scheduler so the slot due now is applied at the next tick.
        m_schedule->StartModeTimers(WallModeChange);
        fraWC->EnableRows(true);
        break;
    case WallModeRandom:
        m_schedule->StartModeTimers(WallModeRandom);
        fraWR->EnableForMode(true);
        break;
    default:
        m_schedule->StartModeTimers(WallModeManual);
        fraWM->EnableForMode(true);
        break;
    }
}

void frmMain::ShowChangeRow(int i) {
    fraWC->ShowChangeRow(i);
}

void frmMain::ApplyViewOptions() {
    const AppOptions& app = model().app;
    if (app.ClockView == 0 || app.ClockView == 1)
        ShowClock(app.ClockView == 1);
    if (app.WndFrontView == 0 || app.WndFrontView == 1) {
        m_parts.get<QAction>("mnuVisibFornt")->setChecked(app.WndFrontView == 1);
        SetAlwaysOnTop(this, app.WndFrontView == 1);
    }
}

void frmMain::ShowClock(bool on) {
    // The quick-help bar and the clock share the bottom strip; without the clock
    // the bar takes its place too.
    picQHelp->resize(on ? 397 : 592, picQHelp->height());
    picClock->setVisible(on);
    m_parts.get<QAction>("mnuVisibWatch")->setChecked(on);
}

void frmMain::mnuVisibWatch_Click() {
    uint8_t& view = model().app.ClockView;
    if (view == 0) {
        ShowClock(true);
        view = 1;
    } else if (view == 1) {
        ShowClock(false);
        view = 0;
    } else {
        // A value the menu cannot show: the toggle does nothing, check mark included.
        QAction* item = m_parts.get<QAction>("mnuVisibWatch");
        item->setChecked(!item->isChecked());
    }
}

void frmMain::mnuVisibFornt_Click() {
    uint8_t& front = model().app.WndFrontView;
    QAction* item = m_parts.get<QAction>("mnuVisibFornt");
    if (front == 0 || front == 1) {
        front = front == 0 ? 1 : 0;
        SetAlwaysOnTop(this, front == 1);
        item->setChecked(front == 1);
    } else {
        item->setChecked(!item->isChecked());
    }
}

void frmMain::WireQuickHelp() {
    fraWC->ShowHelpOn(picQHelp);
    fraWR->ShowHelpOn(picQHelp);
    picQHelp->ShowOver(m_parts.get<EventLabel>("Label8"), [this] { return windowTitle(); });

    // The window's background, the tab control and the four frames clear the bar;
    // the pointer over any other control leaves it as it is.
    QList<QWidget*> surfaces = {
        SSTab1, static_cast<QWidget*>(SSTab1->tabBar()), fraWC, fraWR, fraWM, fraWMode};
    for (int t = kWallpaperTab; t <= kOptionsTab; ++t)
        surfaces << SSTab1->page(t);
    picQHelp->ClearOver(surfaces);
    picQHelp->WatchWindowSurface(m_client);
    connect(picQHelp, &QuickHelpBar::windowSurfaceMoved, this,
            [this](int x) { Form_MouseMove(x); });
}

void frmMain::Form_MouseMove(int x) {
    picQHelp->Clear();
    m_tray->MouseMessage(x);
}

bool frmMain::IsMinimisedToTray() const {
    return m_tray->WindowInTray();
}

void frmMain::RestoreFromTray() {
    m_tray->RestoreWindow();
}

void frmMain::BringToFront(const QString& activationToken) {
    showNormal();
    raise();
    // The user asked from another process: the toolkit's own request carries this
    // program's last event time, which a window manager against focus stealing may
    // find older than the user's latest click and refuse.
    if (!ActivateForUser(windowHandle(), activationToken))
        activateWindow();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::Form_Resize() {
    // The window has no maximise button, but a compositor's own title bar (Qt's
    // on Wayland) may offer one: the window keeps its designed size.
    if (isMaximized() || isFullScreen())
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    // The tray may still be on its way while the window is first set up.
    if (m_tray)
        m_tray->WindowStateChanged();
}

void frmMain::SSTab1_Click(int previousTab) {
    (void)previousTab;
    model().run.CurrentTab = static_cast<uint8_t>(SSTab1->currentIndex());
}

void frmMain::CreateMenus() {
    QFont menuFont(QStringLiteral("ＭＳ Ｐゴシック"));
    menuFont.setPointSizeF(9);
    menuBar()->setFont(menuFont);
    menuBar()->setNativeMenuBar(false);

    m_parts.add(BuildMenus(menuBar(), this, kMenus, menuFont));
    m_parts.onTriggered("mnuFileEnd", this, &frmMain::mnuFileEnd_Click);
    m_parts.onTriggered("mnuVisibWatch", this, &frmMain::mnuVisibWatch_Click);
    m_parts.onTriggered("mnuVisibFornt", this, &frmMain::mnuVisibFornt_Click);
    m_parts.onTriggered("mnuTaskMove", this, &frmMain::RestoreFromTray);
    // Queued, so the menu has closed before the exit question opens.
    connect(
        m_parts.get<QAction>("mnuTaskEnd"), &QAction::triggered, this, [this] { RequestExit(); },
        Qt::QueuedConnection);
}

void frmMain::CreateControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(kClientWidth, kClientHeight);
    m_client->setFont(CaptionFont());
    setCentralWidget(m_client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    AddRule(m_client, 0, QColor(0x80, 0x80, 0x80));
    AddRule(m_client, 1, QColor(0xFF, 0xFF, 0xFF));

    const ControlSet controls =
        BuildControls(m_client, kControls, [](const ControlSpec& spec, QWidget* container) {
            const QString name = QString::fromUtf8(spec.name);
            QWidget* w = nullptr;
            if (name == QLatin1String("SSTab1"))
                w = new TabControl(TabCaptions(), container);
            else if (name == QLatin1String("fraWC"))
                w = new ChangePanel(container);
            else if (name == QLatin1String("fraWR"))
                w = new RandomPanel(container);
            else if (name == QLatin1String("fraWM"))
                w = new ManualPanel(container);
            else if (name == QLatin1String("fraWMode"))
                w = new ModePanel(container);
            else if (name == QLatin1String("Frame2"))
                w = new SoundPanel(container);
            else if (name == QLatin1String("Frame3"))
                w = new ControlPanelBox(container);
            else if (name == QLatin1String("picQHelp"))
                w = new QuickHelpBar(container);
            else if (name == QLatin1String("picClock"))
                w = new ClockBox(container);
            return w;
        });
    m_parts.add(controls);
    SSTab1 = controls.get<TabControl>("SSTab1");
    connect(SSTab1, &TabControl::currentChanged, this,
            [this] { SSTab1_Click(model().run.CurrentTab); });
    fraWC = controls.get<ChangePanel>("fraWC");
    fraWR = controls.get<RandomPanel>("fraWR");
    fraWM = controls.get<ManualPanel>("fraWM");
    fraWMode = controls.get<ModePanel>("fraWMode");
    picQHelp = controls.get<QuickHelpBar>("picQHelp");
    picClock = controls.get<ClockBox>("picClock");

    auto* Label8 = controls.get<EventLabel>("Label8");
    QPalette namePalette = Label8->palette();
    namePalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    Label8->setPalette(namePalette);

    connect(controls.get<QPushButton>("cmdWndMin"), &QPushButton::clicked, this,
            [this] { cmdWndMin_Click(); });
    connect(controls.get<QPushButton>("cmdEnd"), &QPushButton::clicked, this,
            [this] { cmdEnd_Click(); });
    connect(fraWMode, &ModePanel::modeClicked, this, [this](int m) { optWMode_Click(m); });
    // サウンドなし is the window's cancel button: Esc anywhere in the window runs it.
    controls.get<SoundPanel>("Frame2")->CancelOnEscape(this);
}

void frmMain::CreateScheduleParts() {
    m_schedule = new ScheduleTimers(picClock, fraWR->Progress(), this);
    fraWC->setSchedule(m_schedule);
    fraWR->setSchedule(m_schedule);
}

void frmMain::PlaceWindow() {
    adjustSize();
    const WindowPlacement& wnd = model().wnd;
    auto centre = [this] { move(CentredOnPrimaryScreen(frameGeometry().size())); };
    if (wnd.WndPlace == 0) {
        centre();
    } else if (wnd.WndPlace == 1) {
        // A negative position is what a run that ended minimised to the tray leaves.
        if (wnd.Left < 0 || wnd.top < 0)
            centre();
        else
            move(wnd.Left / kTwipsPerPixel, wnd.top / kTwipsPerPixel);
    }
}

void frmMain::RequestExit() {
    if (ConfirmExit())
        close();
}

void frmMain::mnuFileEnd_Click() {
    RequestExit();
}

void frmMain::cmdEnd_Click() {
    RequestExit();
}

void frmMain::cmdWndMin_Click() {
    showMinimized();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!m_unloaded)
        Form_Unload();
    event->accept();
}

void frmMain::Form_Unload() {
    m_unloaded = true;
    // The icon goes first, so it never outlives the window in the tray while the
    // settings are saved and the exit sound plays.
    m_tray->icon()->hide();
    RecordPlacement();
    ShutdownProgram();
    emit unloaded();
}

void frmMain::RecordPlacement() {
    // A minimised or tray-hidden window has no place on screen; the settings
    // file records that as the far-off corner, so the next start centres.
    constexpr int kMinimisedPixel = -32000;
    const bool offScreen = isMinimized() || !isVisible();
    const QPoint at = offScreen ? QPoint(kMinimisedPixel, kMinimisedPixel) : pos();
    model().wnd.Left = at.x() * kTwipsPerPixel;
    model().wnd.top = at.y() * kTwipsPerPixel;
}

} // namespace zeb
