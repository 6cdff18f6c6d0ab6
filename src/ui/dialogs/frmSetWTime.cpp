/*
 * Sets, for each change slot, the weekday, the time of day and whether that time is a fixed clock
 * time, today's sunrise or today's sunset. Each row has a locked day list, hour and minute boxes
 * each paired with an inverted scroll bar that writes its value into the box, and a base list.
 * Choosing a sun base disables the row's time controls and shows today's time for the stored
 * place, opening frmSetPlace first when no place is stored. OK checks every clock row, refuses
 * duplicates and sun rows without a place, writes all rows into the model, sorts the slots and
 * rearms the scheduler.
 */
#include "ui/dialogs/frmSetWTime.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "engine/ChangeScheduler.h"
#include "engine/SunTimes.h"
#include "platform/Services.h"
#include "ui/dialogs/frmSetPlace.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zeb {

namespace {

// The day list cannot be opened or changed: it only shows the slot's day.
class LockedCombo : public QComboBox {
  public:
    explicit LockedCombo(QWidget* parent) : QComboBox(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    // Keys and wheel do nothing and the popup never opens, and the constructor has taken away
    // focus and mouse input; only code can change the shown day.
    void keyPressEvent(QKeyEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    void showPopup() override {}
};

// The bars run from the largest value at the top to 0 at the bottom, so that
// the up arrow raises the number: the bar itself holds the value negated.
void Reverse(QScrollBar* bar, int largest) {
    // Hour 5 sits at bar value -5, and the top, -23, stands for 23; HourBarValue and
    // MinuteBarValue undo the sign.
    bar->setRange(-largest, 0);
    bar->setSingleStep(1);
    bar->setPageStep(1);
}

constexpr ControlFont kBig{12, true};
constexpr int kRowStep = 360;

constexpr ControlSpec kControls[] = {
    {"Label10", ControlKind::Label, {120, 120, 735, 300}, "壁紙１", kBig},
    {"Label11", ControlKind::Label, {120, 480, 735, 300}, "壁紙２", kBig},
    {"Label12", ControlKind::Label, {120, 840, 735, 300}, "壁紙３", kBig},
    {"Label13", ControlKind::Label, {120, 1200, 735, 300}, "壁紙４", kBig},
    {"Label14", ControlKind::Label, {120, 1560, 735, 300}, "壁紙５", kBig},
    {"Label15", ControlKind::Label, {120, 1920, 735, 300}, "壁紙６", kBig},
    ControlSpec{"cmbWeek", ControlKind::Custom, {960, 120, 975, 300}}.array(6, kRowStep),
    ControlSpec{"txtHour", ControlKind::Text, {2040, 120, 615, 300}}.array(6, kRowStep),
    ControlSpec{"vscHour", ControlKind::ScrollBar, {2640, 120, 255, 300}}.array(6, kRowStep),
    ControlSpec{"lblHour", ControlKind::Label, {2925, 120, 315, 300}, "時", kBig}.array(6,
                                                                                        kRowStep),
    ControlSpec{"txtMin", ControlKind::Text, {3240, 120, 615, 300}}.array(6, kRowStep),
    ControlSpec{"vscMin", ControlKind::ScrollBar, {3840, 120, 255, 300}}.array(6, kRowStep),
    ControlSpec{"lblMin", ControlKind::Label, {4125, 120, 375, 300}, "分", kBig}.array(6, kRowStep),
    {"cmdCancel", ControlKind::Button, {1920, 2520, 1215, 375}, "Cancel", {9.75, true}},
    {"cmdOK", ControlKind::Button, {3240, 2520, 1215, 375}, "OK", {9.75, true}},
    // The sun came later and only widened the window: nothing above moved.
    ControlSpec{"cmbBase", ControlKind::Custom, {4560, 120, 1095, 300}}.array(6, kRowStep),
    {"cmdPlace", ControlKind::Button, {4560, 2520, 1095, 375}, "場所の設定", {9.75, true}},
};

// A sun row shows this in its hour and minute boxes on a day without its event.
const QString kNoEvent = QStringLiteral("－");

// DayEvery overlaps every day; two single days overlap only when equal.
bool DaysOverlap(int a, int b) {
    return a == DayEvery || b == DayEvery || a == b;
}

} // namespace

frmSetWTime::frmSetWTime(QWidget* owner)
    : ZebDialog(owner, "frmSetWTime", "変更する時間の設定", {5775, 3015}, kFixedFlags,
                Escape::IsCancel) {
    setFont(DesignFont(9, false));
    CreateControls();
    LoadRows();
}

frmSetWTime::~frmSetWTime() = default;

std::span<const ControlSpec> frmSetWTime::Controls() {
    return kControls;
}

void frmSetWTime::CreateControls() {
    const ControlSet controls =
        BuildControls(this, kControls, [](const ControlSpec& spec, QWidget* container) {
            // cmbBase rows get an ordinary list the user can open; every other custom control, the
            // day lists, gets the locked one.
            return qstrcmp(spec.name, "cmbBase") == 0 ? new QComboBox(container)
                                                      : new LockedCombo(container);
        });
    controls.fill(Label1, "Label1");
    controls.fill(cmbWeek, "cmbWeek");
    controls.fill(txtHour, "txtHour");
    controls.fill(vscHour, "vscHour");
    controls.fill(lblHour, "lblHour");
    controls.fill(txtMin, "txtMin");
    controls.fill(vscMin, "vscMin");
    controls.fill(lblMin, "lblMin");
    controls.fill(cmbBase, "cmbBase");
    const QStringList days = {QStringLiteral("毎日"),   QStringLiteral("日曜日"),
                              QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                              QStringLiteral("水曜日"), QStringLiteral("木曜日"),
                              QStringLiteral("金曜日"), QStringLiteral("土曜日")};
    QWidget* previous = nullptr;
    for (int i = 0; i < ChangeSlotCount; ++i) {
        cmbWeek[i]->addItems(days);
        // No length limit, so any text can be typed; the OK checks refuse what is not a number in
        // range.
        txtHour[i]->setMaxLength(std::numeric_limits<int>::max());
        txtMin[i]->setMaxLength(std::numeric_limits<int>::max());
        Reverse(vscHour[i], 23);
        Reverse(vscMin[i], 59);
        connect(vscHour[i], &QScrollBar::valueChanged, this, [this, i] { vscHour_Change(i); });
        connect(vscMin[i], &QScrollBar::valueChanged, this, [this, i] { vscMin_Change(i); });
        // The keyboard walks the rows one after the other.
        for (QWidget* w :
             std::initializer_list<QWidget*>{txtHour[i], vscHour[i], txtMin[i], vscMin[i]}) {
            // The chain runs hour box, hour bar, minute box, minute bar in row 0, then the same in
            // row 1 and so on, and ends at Cancel.
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    for (int i = 0; i < ChangeSlotCount; ++i) {
        cmbBase[i]->addItems(
            {QStringLiteral("時刻指定"), QStringLiteral("日の出"), QStringLiteral("日の入り")});
        // activated fires only on a user's choice, not on setCurrentIndex, so loading the rows and
        // reverting a choice do not re-enter cmbBase_Click.
        connect(cmbBase[i], &QComboBox::activated, this, [this, i] { cmbBase_Click(i); });
    }
    cmdCancel = controls.get<QPushButton>("cmdCancel");
    cmdOK = controls.get<QPushButton>("cmdOK");
    cmdPlace = controls.get<QPushButton>("cmdPlace");
    setTabOrder(previous, cmdCancel);
    connect(cmdPlace, &QPushButton::clicked, this, [this] { cmdPlace_Click(); });
    // No button answers Enter.
    for (QPushButton* b : {cmdCancel, cmdOK, cmdPlace}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmSetWTime::LoadRows() {
    for (int i = 0; i < ChangeSlotCount; ++i) {
        const ChangeSlot& slot = model().wall.WC[i];
        // A stored day above 7 leaves the list blank (index -1), which OK then stores as 0.
        cmbWeek[i]->setCurrentIndex(slot.WCDay <= 7 ? slot.WCDay : -1);
        // A damaged stored value leaves its bar at the nearest end, while the box
        // shows the number itself for the checks to refuse.
        const QSignalBlocker hourQuiet(vscHour[i]);
        const QSignalBlocker minQuiet(vscMin[i]);
        // The bar clamps to its range, so stored hour 30 puts it at 23 while the box below still
        // shows 30; the blocked signal keeps the bar from overwriting the box.
        vscHour[i]->setValue(-int(slot.WCHour));
        vscMin[i]->setValue(-int(slot.WCMin));
        txtHour[i]->setText(QString::number(slot.WCHour));
        txtMin[i]->setText(QString::number(slot.WCMin));
        // The base list's index is the base value itself; a stored value past SunBaseSet loads as
        // the clock.
        cmbBase[i]->setCurrentIndex(slot.WCSun <= SunBaseSet ? int(slot.WCSun) : int(SunBaseClock));
        ShowBase(i);
    }
}

int frmSetWTime::BaseOf(int i) const {
    const int base = cmbBase[i]->currentIndex();
    // A list with no choice counts as the clock.
    return base < 0 ? SunBaseClock : base;
}

void frmSetWTime::ShowBase(int i) {
    const bool sun = BaseOf(i) != SunBaseClock;
    for (QWidget* w : std::initializer_list<QWidget*>{txtHour[i], vscHour[i], txtMin[i], vscMin[i]})
        w->setEnabled(!sun);
    if (!sun) {
        // Back on the clock, a row that showed no event starts from its bars.
        if (txtHour[i]->text() == kNoEvent)
            vscHour_Change(i);
        if (txtMin[i]->text() == kNoEvent)
            vscMin_Change(i);
        return;
    }
    const std::optional<SunDay> today = SunToday(model().app);
    // No stored place gives no SunDay, and a day without the event gives no minute; both show the
    // dash.
    const std::optional<int> minute =
        today ? SunMinuteOf(*today, uint8_t(BaseOf(i))) : std::nullopt;
    if (!minute) {
        txtHour[i]->setText(kNoEvent);
        txtMin[i]->setText(kNoEvent);
        return;
    }
    const QSignalBlocker hourQuiet(vscHour[i]);
    const QSignalBlocker minQuiet(vscMin[i]);
    // Minute 402 gives hour 6 and minute 42, bars at -6 and -42; signals are blocked so the bars
    // do not write the boxes a second time.
    vscHour[i]->setValue(-(*minute / 60));
    vscMin[i]->setValue(-(*minute % 60));
    txtHour[i]->setText(QString::number(*minute / 60));
    txtMin[i]->setText(QString::number(*minute % 60));
}

void frmSetWTime::cmbBase_Click(int i) {
    // A sun base needs a place: without one stored, frmSetPlace opens, and anything but OK there
    // puts the row back on the clock.
    if (BaseOf(i) != SunBaseClock && !StoredPlace(model().app)) {
        frmSetPlace place(this);
        if (place.exec() != QDialog::Accepted)
            cmbBase[i]->setCurrentIndex(SunBaseClock);
    }
    ShowBase(i);
}

void frmSetWTime::cmdPlace_Click() {
    frmSetPlace place(this);
    if (place.exec() != QDialog::Accepted)
        return;
    // A new place changes today's times, so only the sun rows are recomputed.
    for (int i = 0; i < ChangeSlotCount; ++i)
        if (BaseOf(i) != SunBaseClock)
            ShowBase(i);
}

int frmSetWTime::HourBarValue(int i) const {
    return -vscHour[i]->value();
}

int frmSetWTime::MinuteBarValue(int i) const {
    return -vscMin[i]->value();
}

void frmSetWTime::vscHour_Change(int i) {
    txtHour[i]->setText(QString::number(HourBarValue(i)));
}

void frmSetWTime::vscMin_Change(int i) {
    txtMin[i]->setText(QString::number(MinuteBarValue(i)));
}

std::optional<double> frmSetWTime::ReadNumber(const QString& text) {
    // Full-width digits and signs, as a Japanese input method types them.
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // Accepts forms such as 7, 7., .5, +12 and 1e1 after trimming; text such as 7時 or an empty box
    // is not a number.
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    // Far too large still reads as a number (infinity): it is refused as out of range.
    const QByteArray latin = plain.toLatin1();
    // The whole text has already matched the pattern, so strtod reads all of it.
    const double value = std::strtod(latin.constData(), nullptr);
    return value;
}

void frmSetWTime::SettingError(const char* text) {
    PlaySoundEvent(SoundError);
    ShowMessage(text, kSetTimeErrorTitle, MbOk | MbIconExclamation);
}

void frmSetWTime::cmdOK_Click() {
    // Rounded to the nearest whole number, halves to the even neighbour.
    auto rounded = [](double v) { return std::nearbyint(v); };
    std::array<int, ChangeSlotCount> hours{};
    std::array<int, ChangeSlotCount> minutes{};
    for (int i = 0; i < ChangeSlotCount; ++i) {
        // A sun row's time is the day's, not the user's.
        if (BaseOf(i) != SunBaseClock)
            continue;
        // The checks stop at the first failing box with its message, leaving the model and the
        // dialog as they were.
        const std::optional<double> hour = ReadNumber(txtHour[i]->text());
        if (!hour)
            return SettingError(kSetTimeNotNumberText);
        const double h = rounded(*hour);
        // The negated test also refuses infinity; 23.4 rounds to 23 and passes, 23.5 rounds to 24
        // and is refused, 22.5 rounds to 22.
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
    auto dayOf = [this](int i) {
        const int day = cmbWeek[i]->currentIndex();
        // A blank day list counts as 0.
        return day < 0 ? 0 : day;
    };
    bool usesSun = false;
    for (int a = 0; a < ChangeSlotCount; ++a) {
        usesSun = usesSun || BaseOf(a) != SunBaseClock;
        for (int b = a + 1; b < ChangeSlotCount; ++b) {
            // Rows on different bases are never compared: a clock row at 06:42 and a sunrise row
            // falling at 06:42 both pass.
            if (BaseOf(a) != BaseOf(b))
                continue;
            // Two clock rows may never share a time; two rows on the same event
            // only on days they share, where both would fall on one minute.
            const bool same = BaseOf(a) == SunBaseClock
                                  ? hours[a] == hours[b] && minutes[a] == minutes[b]
                                  : DaysOverlap(dayOf(a), dayOf(b));
            if (same)
                return SettingError(kSetTimeDuplicateText);
        }
    }
    const std::optional<SunDay> today = SunToday(model().app);
    // A place is needed only when some row uses the sun.
    if (usesSun && !today)
        return SettingError(kSetTimeNoPlaceText);

    auto& wc = model().wall.WC;
    for (int i = 0; i < ChangeSlotCount; ++i) {
        // Every row's day and base are stored, sun rows included.
        wc[i].WCDay = uint8_t(dayOf(i));
        wc[i].WCSun = uint8_t(BaseOf(i));
        if (wc[i].WCSun == SunBaseClock) {
            wc[i].WCHour = uint8_t(hours[i]);
            wc[i].WCMin = uint8_t(minutes[i]);
        } else if (const std::optional<int> minute = SunMinuteOf(*today, wc[i].WCSun)) {
            // Today's time, for readers that know only the clock; on a day without
            // the event the time stored before stays.
            wc[i].WCHour = uint8_t(*minute / 60);
            wc[i].WCMin = uint8_t(*minute % 60);
        }
    }
    // SortChangeSlotsByTime runs on the stored rows before the scheduler is rearmed, so sun rows
    // take part with today's time or the time kept from before.
    SortChangeSlotsByTime(wc);
    RearmScheduler();
    AcceptWithSound();
}

void frmSetWTime::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb
