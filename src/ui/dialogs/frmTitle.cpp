/*
 * Builds the start-up title screen from its control table, plays the start sound for the current
 * hour, and paints a vertical blue gradient into a pixmap once. The constructor runs Form_Load,
 * and showEvent then starts a two-second single-shot timer. The timer, a left click released
 * inside the window, or a close all lead to Form_Unload. Form_Unload uses m_unloaded so that it
 * acts only once, and it calls the main-window callback before hiding. paintEvent only copies the
 * pixmap, and the white labels have translucent backgrounds, so the gradient shows through them.
 */
#include "ui/dialogs/frmTitle.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/ScreenPlace.h"
#include "ui/kit/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace zeb {

namespace {

constexpr ControlSpec kControls[] = {
    ControlSpec{"lblTitle", ControlKind::Label, {480, 240}, "Zebrine", {24, true, true}}.aligned(
        Qt::AlignCenter),
    ControlSpec{"lblVer", ControlKind::Label, {2760, 840, 1815, 375}, "Version1.5", {12, false}}
        .aligned(Qt::AlignRight | Qt::AlignVCenter),
    ControlSpec{"lblMes", ControlKind::Label, {120, 1920, 4575, 255}, "", {9, true}}.aligned(
        Qt::AlignLeft | Qt::AlignVCenter),
    ControlSpec{"Label1", ControlKind::Label, {120, 2280, 4455, 255}, kTitleCredit, {9.75, true}}
        .aligned(Qt::AlignRight | Qt::AlignVCenter),
};

} // namespace

frmTitle::frmTitle(std::function<void()> showMainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_showMainWindow(std::move(showMainWindow)) {
    setObjectName(QStringLiteral("frmTitle"));
    setWindowTitle(QStringLiteral("Zebrine"));
    setFixedSize(Px(4680), Px(2520));
    // The window is centred only when the primary screen reports a valid rectangle; otherwise Qt's
    // default placement stands.
    if (PrimaryScreenRect().isValid())
        move(CentredOnPrimaryScreen(size()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    // The timer is single-shot, so unless showEvent starts it again it fires at most once.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Form_Load();
}

frmTitle::~frmTitle() = default;

std::span<const ControlSpec> frmTitle::Controls() {
    return kControls;
}

void frmTitle::Form_Load() {
    const ControlSet controls = BuildControls(this, kControls);
    lblTitle = controls.get<QLabel>("lblTitle");
    lblVer = controls.get<QLabel>("lblVer");
    lblMes = controls.get<QLabel>("lblMes");
    Label1 = controls.get<QLabel>("Label1");
    for (QLabel* l : {lblTitle, lblVer, lblMes, Label1}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        l->setAttribute(Qt::WA_TranslucentBackground);
        // A click anywhere on the screen, labels included, ends it.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // With a host clock the model's hour is refreshed first; without one, whatever ClockNow.Hour
    // already holds chooses the start sound.
    if (host().clock)
        model().run.ClockNow.Hour = int16_t(host().clock->now().hour);
    PlaySoundFile(model().se.SeFileName[StartSoundFor(model().run.ClockNow.Hour)], 0);

    // Bright blue at the top, one step darker each row; black from row 256 on.
    m_image = QPixmap(size());
    QPainter p(&m_image);
    for (int y = 0; y < height(); ++y) {
        // Rows 0 and 1 get 255, and after that the value is 256 - y: row 2 gets 254, row 100 gets
        // 156 and row 255 gets 1. From row 256 on every row is 0.
        const int blue = y < 2 ? 255 : y < 256 ? 256 - y : 0;
        p.setPen(QColor(0, 0, blue));
        p.drawLine(0, y, width() - 1, y);
    }
}

void frmTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_image);
}

void frmTitle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The two seconds count from the moment the screen is up.
    if (!m_unloaded && !Timer1->isActive())
        Timer1->start();
}

void frmTitle::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the window, so a press dragged off the screen and let go
    // outside it does not end the screen.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Form_Click();
}

// Closing from outside still goes through Form_Unload, so the main window appears even then.
void frmTitle::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmTitle::Timer1_Timer() {
    Form_Unload();
}

void frmTitle::Form_Click() {
    Form_Unload();
}

// Runs once, by whichever comes first. The main window is up before this screen
// goes, so the program never has no window at all.
void frmTitle::Form_Unload() {
    // The timer, a click and a close can each arrive; only the first gets past this flag.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    {
        // The busy cursor lasts only while the main window is being built and shown, and is gone
        // before this screen hides.
        const BusyCursorGuard busy;
        if (m_showMainWindow)
            m_showMainWindow();
    }
    // hide() does not raise closeEvent, so Form_Unload is not entered again. The widget itself
    // stays alive.
    hide();
}

} // namespace zeb
