#include "ui/frmMain.h"

#include "core/Lifecycle.h"
#include "core/Model.h"
#include "platform/Services.h"
#include "ui/ClockBox.h"
#include "ui/ProgressBox.h"
#include "ui/ScheduleTimers.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <cmath>

namespace zeb {

namespace {

constexpr int kTwipsPerPixel = 15;

int Px(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// Places a control at a designed rectangle given in twips.
void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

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
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

void frmMain::Form_Load() {
    setWindowTitle(QStringLiteral("Zebrine") + QStringLiteral(" Version") + QStringLiteral("1.5"));
    CreateMenus();
    CreateControls();
    CreateScheduleParts();
    PlaceWindow();
    // The stored mode's schedule timer starts last, once every panel shows the model.
    m_schedule->StartModeTimers(model().wall.WMode);
}

void frmMain::CreateMenus() {
    QFont menuFont(QStringLiteral("ＭＳ Ｐゴシック"));
    menuFont.setPointSizeF(9);
    menuBar()->setFont(menuFont);
    menuBar()->setNativeMenuBar(false);

    mnuFile = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFile->setFont(menuFont);
    mnuFileEnd = mnuFile->addAction(QStringLiteral("終了(&X)"));
    mnuFileEnd->setObjectName(QStringLiteral("mnuFileEnd"));
    connect(mnuFileEnd, &QAction::triggered, this, [this] { mnuFileEnd_Click(); });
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
    picClock = new ClockBox(m_client);
    PlaceTwips(picClock, 6000, 4755, 2895, 300);
    if (model().app.ClockView == 0)
        picClock->hide();

    // The random frame's place on the wallpaper tab (the tab's origin is 120,120).
    fraWR = new QGroupBox(QStringLiteral("ランダム"), m_client);
    fraWR->setObjectName(QStringLiteral("fraWR"));
    PlaceTwips(fraWR, 120 + 120, 120 + 3120, 5415, 1335);
    picWRProgress = new ProgressBox(fraWR);
    PlaceTwips(picWRProgress, 3120, 960, 2175, 255);
    picWRProgress->setVisible(model().wall.WMode == WallModeRandom);

    m_schedule = new ScheduleTimers(picClock, picWRProgress, this);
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
