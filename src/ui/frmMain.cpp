#include "ui/frmMain.h"

#include "core/Lifecycle.h"
#include "core/Model.h"
#include "engine/ClockText.h"
#include "platform/Services.h"
#include "ui/AppIcon.h"
#include "ui/ChangePanel.h"
#include "ui/ClockBox.h"
#include "ui/ControlPanelBox.h"
#include "ui/ControlPanelCommands.h"
#include "ui/EventLabel.h"
#include "ui/FileCommands.h"
#include "ui/HelpCommands.h"
#include "ui/ManualPanel.h"
#include "ui/ModePanel.h"
#include "ui/OptionCommands.h"
#include "ui/ProgressBox.h"
#include "ui/QuickHelpBar.h"
#include "ui/RandomPanel.h"
#include "ui/ScheduleTimers.h"
#include "ui/SlotPopUp.h"
#include "ui/SoundPanel.h"
#include "ui/TabControl.h"
#include "ui/TrayIcon.h"
#include "ui/Twips.h"
#include "ui/WindowTopmost.h"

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

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    // Fixed single border: a minimise button but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Form_Load();
}

frmMain::~frmMain() = default;

QFont frmMain::CaptionFont() {
    return DesignFont(9.75, true);
}

void frmMain::Form_Load() {
    setWindowTitle(QStringLiteral("Zebrine") + QStringLiteral(" Version") + QStringLiteral("1.5"));
    setWindowIcon(AppIcon());
    CreateMenus();
    mnuFileSave->setEnabled(false);
    CreateControls();
    CreateScheduleParts();
    fraWM->Attach(mnuVisibWMPrev, picQHelp);
    SetMainWindow(this);
    new HelpCommands(this, {mnuHelpContents, mnuHelpOnHelp, mnuHelpReadme, mnuHelpHP, mnuHelpVer});
    new ControlPanelCommands(Frame3, this);
    PlaceWindow();
    m_tray = new TrayIcon(AppIcon(), windowTitle(), this);
    m_tray->SetWindow(this, mnuTask);
    connect(m_tray, &TrayIcon::mouseMessage, this, [this](int number) { Form_MouseMove(number); });
    ApplyViewOptions();
    RefreshPanels(true);
    Frame2->ShowSounds();
    SampleClockNow();
    SSTab1_Click(kWallpaperTab);
    for (int tab = kWallpaperTab + 1; tab < kOptionsTab; ++tab)
        SSTab1->setTabVisible(tab, false);
    WireQuickHelp();
    // The commands of the menus and of the slot pop-up, before the stored mode's
    // timer starts; each shows again what its dialogs changed.
    new OptionCommands(this, mnuOptionWall, mnuOptionConfig, cmdConfig, m_schedule, fraWM);
    new SlotPopUp(this, {mnuPopUp, mnuPopUpRegist, mnuPopUpDel, sepPopUp1, mnuPopUpConfig,
                         mnuPopUpPrev, sepPopUp2, mnuPopUpEdit, fraWC, fraWR, fraWM, m_schedule});
    new FileCommands(this, {mnuFileOpen, mnuFileSave, mnuFileASave, mnuFileClear},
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
    showMinimized();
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
    fraWMode->optWMode[m]->setChecked(true);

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
    mnuVisibWMPrev->setChecked(app.WMPrevView != 0);
    if (app.ClockView == 0 || app.ClockView == 1)
        ShowClock(app.ClockView == 1);
    if (app.WndFrontView == 0 || app.WndFrontView == 1) {
        mnuVisibFornt->setChecked(app.WndFrontView == 1);
        SetAlwaysOnTop(this, app.WndFrontView == 1);
    }
}

void frmMain::ShowClock(bool on) {
    // The quick-help bar and the clock share the bottom strip; without the clock
    // the bar takes its place too.
    picQHelp->resize(on ? 397 : 592, picQHelp->height());
    picClock->setVisible(on);
    mnuVisibWatch->setChecked(on);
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
        mnuVisibWatch->setChecked(!mnuVisibWatch->isChecked());
    }
}

void frmMain::mnuVisibFornt_Click() {
    uint8_t& front = model().app.WndFrontView;
    if (front == 0 || front == 1) {
        front = front == 0 ? 1 : 0;
        SetAlwaysOnTop(this, front == 1);
        mnuVisibFornt->setChecked(front == 1);
    } else {
        mnuVisibFornt->setChecked(!mnuVisibFornt->isChecked());
    }
}

void frmMain::WireQuickHelp() {
    for (int i = 0; i < ChangeSlotCount; ++i)
        picQHelp->ShowOver(fraWC->lblWCFName[i],
                           [i] { return QString::fromStdString(model().wall.WC[i].WCFileName); });
    picQHelp->ShowOver(fraWR->lblWRFolder, [this] { return fraWR->FolderHelpText(); });
    if (auto* name = qobject_cast<EventLabel*>(Label8))
        picQHelp->ShowOver(name, [this] { return windowTitle(); });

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

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::Form_Resize() {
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

    auto menu = [&](QMenu* parentMenu, const char* name, const char* caption) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(caption))
                              : menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        m->setFont(menuFont);
        return m;
    };
    auto item = [](QMenu* m, const char* name, const char* caption) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };

    mnuFile = menu(nullptr, "mnuFile", "ﾌｧｲﾙ(&F)");
    mnuFileOpen = item(mnuFile, "mnuFileOpen", "設定を開く(O)...");
    mnuFileSave = item(mnuFile, "mnuFileSave", "設定を上書き保存(&S)");
    mnuFileASave = item(mnuFile, "mnuFileASave", "設定を名前を付けて保存(A)...");
    mnuFile->addSeparator();
    mnuFileClear = item(mnuFile, "mnuFileClear", "設定をすべてクリア(&C)");
    mnuFile->addSeparator();
    mnuFileEnd = item(mnuFile, "mnuFileEnd", "終了(&X)");
    connect(mnuFileEnd, &QAction::triggered, this, [this] { mnuFileEnd_Click(); });

    mnuVisib = menu(nullptr, "mnuVisib", "表示(&V)");
    mnuVisibWMPrev = item(mnuVisib, "mnuVisibWMPrev", "ﾏﾆｭｱﾙのﾌﾟﾚﾋﾞｭｰを表示(&P)");
    mnuVisib->addSeparator();
    mnuVisibWatch = item(mnuVisib, "mnuVisibWatch", "時計を表示(&W)");
    mnuVisib->addSeparator();
    mnuVisibFornt = item(mnuVisib, "mnuVisibFornt", "常に手前に表示(&F)");
    for (QAction* a : {mnuVisibWMPrev, mnuVisibWatch, mnuVisibFornt})
        a->setCheckable(true);
    connect(mnuVisibWatch, &QAction::triggered, this, [this] { mnuVisibWatch_Click(); });
    connect(mnuVisibFornt, &QAction::triggered, this, [this] { mnuVisibFornt_Click(); });

    mnuOption = menu(nullptr, "mnuOption", "ｵﾌﾟｼｮﾝ(&O)");
    mnuOptionWall = item(mnuOption, "mnuOptionWall", "壁紙の設定(&W)...");
    mnuOptionConfig = item(mnuOption, "mnuOptionConfig", "環境設定(&O)...");

    mnuHelp = menu(nullptr, "mnuHelp", "ﾍﾙﾌﾟ(&H)");
    mnuHelpContents = item(mnuHelp, "mnuHelpContents", "目次(&C)...");
    mnuHelpOnHelp = item(mnuHelp, "mnuHelpOnHelp", "ﾍﾙﾌﾟの使い方(&U)");
    mnuHelp->addSeparator();
    mnuHelpReadme = item(mnuHelp, "mnuHelpReadme", "Readme.txtを表示(&T)");
    mnuHelpHP = item(mnuHelp, "mnuHelpHP", "ﾎｰﾑﾍﾟｰｼﾞ(&H)");
    mnuHelp->addSeparator();
    mnuHelpVer = item(mnuHelp, "mnuHelpVer", "ﾊﾞｰｼﾞｮﾝ情報(&A)...");

    // Hidden from the bar; shown as pop-ups where they are needed.
    mnuPopUp = new QMenu(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ"), this);
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuPopUp->setFont(menuFont);
    mnuPopUpRegist = item(mnuPopUp, "mnuPopUpRegist", "登録(&R)");
    mnuPopUpDel = item(mnuPopUp, "mnuPopUpDel", "削除(&D)");
    sepPopUp1 = mnuPopUp->addSeparator();
    sepPopUp1->setObjectName(QStringLiteral("sepPopUp1"));
    mnuPopUpConfig = item(mnuPopUp, "mnuPopUpConfig", "設定(&C)");
    mnuPopUpPrev = item(mnuPopUp, "mnuPopUpPrev", "ﾌﾟﾚﾋﾞｭｰ(&P)");
    sepPopUp2 = mnuPopUp->addSeparator();
    sepPopUp2->setObjectName(QStringLiteral("sepPopUp2"));
    mnuPopUpEdit = item(mnuPopUp, "mnuPopUpEdit", "編集(&E)");

    mnuTask = new QMenu(QStringLiteral("ﾀｽｸﾄﾚｲ"), this);
    mnuTask->setObjectName(QStringLiteral("mnuTask"));
    mnuTask->setFont(menuFont);
    mnuTaskMove = item(mnuTask, "mnuTaskMove", "元の大きさに戻す(&M)");
    mnuTaskEnd = item(mnuTask, "mnuTaskEnd", "終了(&X)");
    connect(mnuTaskMove, &QAction::triggered, this, [this] { RestoreFromTray(); });
    // Queued, so the menu has closed before the exit question opens.
    connect(
        mnuTaskEnd, &QAction::triggered, this, [this] { RequestExit(); }, Qt::QueuedConnection);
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

    SSTab1 = new TabControl({QStringLiteral("壁紙"), QStringLiteral("ｽｸﾘｰﾝｾｰﾊﾞ"),
                             QStringLiteral("画面のﾃﾞｻﾞｲﾝ"), QStringLiteral("ｻｳﾝﾄﾞ"),
                             QStringLiteral("起動・終了ﾛｺﾞ"), QStringLiteral("ｱﾗｰﾑ"),
                             QStringLiteral("OEMﾛｺﾞ"), QStringLiteral("ｵﾌﾟｼｮﾝ")},
                            m_client);
    PlaceTwips(SSTab1, 120, 120, 7230, 4575);
    connect(SSTab1, &TabControl::currentChanged, this,
            [this] { SSTab1_Click(model().run.CurrentTab); });
    QWidget* wallTab = SSTab1->page(0);
    fraWC = new ChangePanel(wallTab);
    fraWR = new RandomPanel(wallTab);
    fraWM = new ManualPanel(wallTab);
    fraWMode = new ModePanel(wallTab);
    QWidget* optionTab = SSTab1->page(7);
    Frame2 = new SoundPanel(optionTab);
    Frame3 = new ControlPanelBox(optionTab);
    cmdConfig = new QPushButton(QStringLiteral("環境設定"), optionTab);
    cmdConfig->setObjectName(QStringLiteral("cmdConfig"));
    TabControl::PlaceOnPage(cmdConfig, 5400, 4080, 1695, 375);

    Label8 = new EventLabel(QStringLiteral("Zebrine"), m_client);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont nameFont = CaptionFont();
    nameFont.setPointSize(12);
    nameFont.setItalic(true);
    Label8->setFont(nameFont);
    QPalette namePalette = Label8->palette();
    namePalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    Label8->setPalette(namePalette);
    Label8->setAttribute(Qt::WA_TranslucentBackground);
    PlaceTwips(Label8, 7440, 160, 1455, 255);

    cmdWndMin = new QPushButton(QStringLiteral("最小化"), m_client);
    cmdWndMin->setObjectName(QStringLiteral("cmdWndMin"));
    PlaceTwips(cmdWndMin, 7440, 3840, 1335, 375);
    connect(cmdWndMin, &QPushButton::clicked, this, [this] { cmdWndMin_Click(); });

    cmdEnd = new QPushButton(QStringLiteral("終了"), m_client);
    cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    PlaceTwips(cmdEnd, 7440, 4320, 1335, 375);
    connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });

    connect(fraWMode, &ModePanel::modeClicked, this, [this](int m) { optWMode_Click(m); });
    // サウンドなし is the window's cancel button: Esc anywhere in the window runs it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, Frame2->cmdBgmDel, &QPushButton::click);
}

void frmMain::CreateScheduleParts() {
    picQHelp = new QuickHelpBar(m_client);
    picClock = new ClockBox(m_client);
    PlaceTwips(picClock, 6000, 4755, 2895, 300);
    picQHelp->setGeometry(1, Px(4755), 397, 20);
    m_schedule = new ScheduleTimers(picClock, fraWR->picWRProgress, this);
    fraWC->setSchedule(m_schedule);
    fraWR->setSchedule(m_schedule);
}

void frmMain::PlaceWindow() {
    adjustSize();
    const WindowPlacement& wnd = model().wnd;
    auto centre = [this] {
        const PixelSize screen = host().screen ? host().screen->screenSize() : PixelSize{};
        const QSize outer = frameGeometry().size();
        move((screen.width - outer.width()) / 2, (screen.height - outer.height()) / 2);
    };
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
    // A minimised or tray-hidden window has no place on screen; the settings
    // file records that as the far-off corner, so the next start centres.
    constexpr int kMinimisedPixel = -32000;
    const bool offScreen = isMinimized() || !isVisible();
    const QPoint at = offScreen ? QPoint(kMinimisedPixel, kMinimisedPixel) : pos();
    model().wnd.Left = at.x() * kTwipsPerPixel;
    model().wnd.top = at.y() * kTwipsPerPixel;
    ShutdownProgram();
    emit unloaded();
}

} // namespace zeb
