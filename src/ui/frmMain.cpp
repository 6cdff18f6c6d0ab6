#include "ui/frmMain.h"

#include "core/Lifecycle.h"
#include "core/Model.h"
#include "platform/Services.h"
#include "ui/ChangePanel.h"
#include "ui/ClockBox.h"
#include "ui/ControlPanelBox.h"
#include "ui/ControlPanelCommands.h"
#include "ui/HelpCommands.h"
#include "ui/ManualPanel.h"
#include "ui/ModePanel.h"
#include "ui/ProgressBox.h"
#include "ui/QuickHelpBar.h"
#include "ui/RandomPanel.h"
#include "ui/ScheduleTimers.h"
#include "ui/SoundPanel.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/WindowTopmost.h"
#include "ui/frmOption.h"
#include "ui/frmSetWTime.h"
#include "ui/frmSetWRFName.h"
#include "ui/frmVer.h"
#include "ui/frmWallOption.h"
#include "ui/FileCommands.h"
#include "ui/SlotPopUp.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>

namespace zeb {

namespace {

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
    CreateMenus();
    CreateControls();
    CreateScheduleParts();
    fraWM->Attach(this);
    SetMainWindow(this);
    new HelpCommands(this);
    new ControlPanelCommands(this);
    mnuFileSave->setEnabled(false);
    PlaceWindow();
    RefreshPanels(true);
    SSTab1_Click(0);
    for (int i = 1; i <= 6; ++i)
        SSTab1->setTabVisible(i, false);
    frmOption::Connect(this);
    frmSetWTime::Connect(this);
    frmSetWRFName::Connect(this);
    frmWallOption::Connect(this);
    frmVer::Connect(this);
    new SlotPopUp(this);
    new FileCommands(this);
    // The stored mode's schedule timer starts last, once every panel shows the model.
    m_schedule->StartModeTimers(model().wall.WMode);
}

void frmMain::RefreshPanels(bool renderThumbnails) {
    (void)renderThumbnails;
}

void frmMain::optWMode_Click(int m) {
    (void)m;
}

void frmMain::ShowChangeRow(int i) {
    (void)i;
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
    connect(SSTab1, &TabControl::currentChanged, this, [this] { SSTab1_Click(model().run.CurrentTab); });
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

    Label8 = new QLabel(QStringLiteral("Zebrine"), m_client);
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
}

void frmMain::CreateScheduleParts() {
    picQHelp = new QuickHelpBar(m_client);
    picClock = new ClockBox(m_client);
    PlaceTwips(picClock, 6000, 4755, 2895, 300);
    picQHelp->setGeometry(1, Px(4755), model().app.ClockView == 0 ? 592 : 397, 20);
    if (model().app.ClockView == 0)
        picClock->hide();
    fraWR->picWRProgress->setVisible(model().wall.WMode == WallModeRandom);
    m_schedule = new ScheduleTimers(picClock, fraWR->picWRProgress, this);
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
    // A minimised or tray-hidden window has no place on screen; the settings
    // file records that as the far-off corner, so the next start centres.
    constexpr int kMinimisedPixel = -32000;
    const bool offScreen = isMinimized() || !isVisible();
    const QPoint at = offScreen ? QPoint(kMinimisedPixel, kMinimisedPixel) : pos();
    model().wnd.Left = at.x() * kTwipsPerPixel;
    model().wnd.top = at.y() * kTwipsPerPixel;
    ShutdownProgram();
}

} // namespace zeb
