/*
 * Edits the hour and minute of each wallpaper change slot in the model. Each slot has a row with a
 * day list that only shows the slot's day, plus two text boxes and two scroll bars that step them.
 * LoadRows fills the rows from the model once the controls exist; moving a bar rewrites its text
 * box, while typed text is left alone until OK. cmdOK_Click parses and checks every row before
 * writing any, and refuses two slots that share one time. It then stores the rows, sorts the
 * model's slots by time and rearms the scheduler.
 */
#include "ui/frmSetWTime.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "engine/ChangeScheduler.h"
#include "platform/Services.h"
#include "ui/DialogSupport.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zeb {

namespace {

// The day list cannot be opened or changed: it only shows the slot's day.
class LockedCombo : public QComboBox {
  public:
    explicit LockedCombo(QWidget* parent) : QComboBox(parent) {
        // With no focus, no mouse events, and key, wheel and popup handlers that do nothing, the
        // index set by LoadRows is what cmdOK_Click reads back.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void keyPressEvent(QKeyEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    void showPopup() override {}
};

// The bars run from the largest value at the top to 0 at the bottom, so that
// the up arrow raises the number: the bar itself holds the value negated.
QScrollBar* ReversedBar(QWidget* parent, int largest) {
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    // For the hour bar, largest is 23, giving a range of -23 to 0 with -23 at the top. An hour of
    // 5 is held as -5, and HourBarValue negates it back to 5.
    bar->setRange(-largest, 0);
    bar->setSingleStep(1);
    // Both the arrows and a click in the trough step by one, so each press changes the number by
    // exactly one.
    bar->setPageStep(1);
    return bar;
}

} // namespace

frmSetWTime::frmSetWTime(QWidget* owner) : ZebDialog(owner, kFixedFlags, Escape::IsCancel) {
    setObjectName(QStringLiteral("frmSetWTime"));
    setWindowTitle(QStringLiteral("変更する時間の設定"));
    setFont(DesignFont(9, false));
    CreateControls();
    PlaceDialog(this, 4575, 3015);
    // LoadRows needs every row's controls to exist first.
    LoadRows();
}

frmSetWTime::~frmSetWTime() = default;

void frmSetWTime::CreateControls() {
    const QString digits[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                              QStringLiteral("４"), QStringLiteral("５"), QStringLiteral("６")};
    const QStringList days = {QStringLiteral("毎日"),   QStringLiteral("日曜日"),
                              QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                              QStringLiteral("水曜日"), QStringLiteral("木曜日"),
                              QStringLiteral("金曜日"), QStringLiteral("土曜日")};
    const QFont big = DesignFont(12, true);
    // Rows sit 360 twips apart; row i = 3 is placed at 120 + 1080 = 1200 twips from the top.
    for (int i = 0; i < 6; ++i) {
        const int top = 120 + 360 * i;
        auto named = [i](QWidget* w, const char* name) {
            // Object names gain the row index, from txtHour0 to txtHour5.
            w->setObjectName(QString::fromLatin1(name) + QString::number(i));
        };
        Label1[i] = new QLabel(QStringLiteral("壁紙") + digits[i], this);
        named(Label1[i], "Label1");
        Label1[i]->setFont(big);
        PlaceTwips(Label1[i], 120, top, 735, 300);

        cmbWeek[i] = new LockedCombo(this);
        named(cmbWeek[i], "cmbWeek");
        cmbWeek[i]->addItems(days);
        PlaceTwips(cmbWeek[i], 960, top, 975, 300);

        txtHour[i] = new QLineEdit(this);
        named(txtHour[i], "txtHour");
        // No practical length limit: overlong text is refused by the checks on OK rather than cut
        // while typing.
        txtHour[i]->setMaxLength(std::numeric_limits<int>::max());
        PlaceTwips(txtHour[i], 2040, top, 615, 300);
        vscHour[i] = ReversedBar(this, 23);
        named(vscHour[i], "vscHour");
        PlaceTwips(vscHour[i], 2640, top, 255, 300);
        // The captured row index makes each bar write only its own text box.
        connect(vscHour[i], &QScrollBar::valueChanged, this, [this, i] { vscHour_Change(i); });
        lblHour[i] = new QLabel(QStringLiteral("時"), this);
        named(lblHour[i], "lblHour");
        lblHour[i]->setFont(big);
        PlaceTwips(lblHour[i], 2925, top, 315, 300);

        txtMin[i] = new QLineEdit(this);
        named(txtMin[i], "txtMin");
        txtMin[i]->setMaxLength(std::numeric_limits<int>::max());
        PlaceTwips(txtMin[i], 3240, top, 615, 300);
        vscMin[i] = ReversedBar(this, 59);
        named(vscMin[i], "vscMin");
        PlaceTwips(vscMin[i], 3840, top, 255, 300);
        connect(vscMin[i], &QScrollBar::valueChanged, this, [this, i] { vscMin_Change(i); });
        lblMin[i] = new QLabel(QStringLiteral("分"), this);
        named(lblMin[i], "lblMin");
        lblMin[i]->setFont(big);
        PlaceTwips(lblMin[i], 4125, top, 375, 300);
    }

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceTwips(cmdCancel, 1920, 2520, 1215, 375);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    PlaceTwips(cmdOK, 3240, 2520, 1215, 375);
    // No button answers Enter.
    for (QPushButton* b : {cmdCancel, cmdOK}) {
        b->setFont(DesignFont(9.75, true));
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmSetWTime::LoadRows() {
    for (int i = 0; i < ChangeSlotCount; ++i) {
        const ChangeSlot& slot = model().wall.WC[i];
        // A stored day of 0 to 7 selects that item of the list. A larger value shows no item
        // (index -1), which cmdOK_Click stores as 0.
        cmbWeek[i]->setCurrentIndex(slot.WCDay <= 7 ? slot.WCDay : -1);
        // A damaged stored value leaves its bar at the nearest end, while the box
        // shows the number itself for the checks to refuse.
        const QSignalBlocker hourQuiet(vscHour[i]);
        const QSignalBlocker minQuiet(vscMin[i]);
        // Both blockers are alive here, so setValue does not fire vscHour_Change or vscMin_Change.
        // Without them, a stored hour of 30, clamped by the bar to -23, would rewrite the box to
        // 23 and hide the value the checks must refuse.
        vscHour[i]->setValue(-int(slot.WCHour));
        vscMin[i]->setValue(-int(slot.WCMin));
        txtHour[i]->setText(QString::number(slot.WCHour));
        txtMin[i]->setText(QString::number(slot.WCMin));
    }
}

int frmSetWTime::HourBarValue(int i) const {
    // Negated back from the reversed bar, so the result runs from 0 to 23.
    return -vscHour[i]->value();
}

int frmSetWTime::MinuteBarValue(int i) const {
    return -vscMin[i]->value();
}

void frmSetWTime::vscHour_Change(int i) {
    // Only bar movement reaches the text box; typing in the box never moves the bar.
    txtHour[i]->setText(QString::number(HourBarValue(i)));
}

void frmSetWTime::vscMin_Change(int i) {
    txtMin[i]->setText(QString::number(MinuteBarValue(i)));
}

std::optional<double> frmSetWTime::ReadNumber(const QString& text) {
    // Full-width digits and signs, as a Japanese input method types them.
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    // Accepts an optional sign, digits with an optional point or a fraction after a leading point,
    // and an optional exponent. For example, 12, +3., .5 and 1e1 pass, while empty text, 1,5 or
    // 0x10 give no value.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    // Far too large still reads as a number (infinity): it is refused as out of range.
    const QByteArray latin = plain.toLatin1();
    // After normalisation and the match, the text holds only ASCII characters, so the Latin-1
    // bytes carry the same number.
    const double value = std::strtod(latin.constData(), nullptr);
    return value;
}

void frmSetWTime::SettingError(const char* text) {
    // The error sound plays before the message box, which then waits for the user.
    PlaySoundEvent(SoundError);
    ShowMessage(text, kSetTimeErrorTitle, MbOk | MbIconExclamation);
}

void frmSetWTime::cmdOK_Click() {
    // Rounded to the nearest whole number, halves to the even neighbour.
    auto rounded = [](double v) { return std::nearbyint(v); };
    std::array<int, ChangeSlotCount> hours{};
    std::array<int, ChangeSlotCount> minutes{};
    // Each row is checked hour first, then minute. The first failure shows its message and returns
    // before anything reaches the model.
    for (int i = 0; i < ChangeSlotCount; ++i) {
        const std::optional<double> hour = ReadNumber(txtHour[i]->text());
        if (!hour)
            return SettingError(kSetTimeNotNumberText);
        // Example: full-width １２．５ reads as 12.5 and rounds to 12. 23.5 rounds to 24 and is
        // refused, and -0.4 rounds to -0, which passes h >= 0 and is stored as 0.
        const double h = rounded(*hour);
        // The negated comparison also refuses the infinity ReadNumber returns for huge numbers.
        if (!(h >= 0 && h <= 23))
            return SettingError(kSetTimeOutOfRangeText);
        const std::optional<double> minute = ReadNumber(txtMin[i]->text());
        if (!minute)
            return SettingError(kSetTimeNotNumberText);
        const double m = rounded(*minute);
        if (!(m >= 0 && m <= 59))
            return SettingError(kSetTimeOutOfRangeText);
        hours[i] = int(h);
        minutes[i] = int(m);
    }
    // Pairs are compared on hour and minute only, so two slots at 8:00 on different days are still
    // refused.
    for (int a = 0; a < ChangeSlotCount; ++a)
        for (int b = a + 1; b < ChangeSlotCount; ++b)
            if (hours[a] == hours[b] && minutes[a] == minutes[b])
                return SettingError(kSetTimeDuplicateText);

    auto& wc = model().wall.WC;
    for (int i = 0; i < ChangeSlotCount; ++i) {
        // The list cannot be changed in this dialog, so this is the index LoadRows chose.
        const int day = cmbWeek[i]->currentIndex();
        wc[i].WCDay = uint8_t(day < 0 ? 0 : day);
        wc[i].WCHour = uint8_t(hours[i]);
        wc[i].WCMin = uint8_t(minutes[i]);
    }
    // Whole slots move, so each keeps its day and its other fields. Duplicate times were refused
    // above, so the order is strict. The dialog's rows are not reordered.
    std::stable_sort(wc.begin(), wc.end(), [](const ChangeSlot& x, const ChangeSlot& y) {
        return x.WCHour != y.WCHour ? x.WCHour < y.WCHour : x.WCMin < y.WCMin;
    });
    // Called only after the sorted slots are in the model.
    RearmScheduler();
    AcceptWithSound();
}

void frmSetWTime::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb
