/*
 * Lets the user type the latitude and longitude from which sunrise and sunset are reckoned, or
 * fill them from the local time zone's coordinates. Every edit of either box re-reads both through
 * ReadDegreesBox and shows today's sunrise and sunset below them, so a bad number only blanks that
 * line. OK re-reads the boxes and keeps the dialog open when either fails; otherwise it writes
 * both values as text into the program settings before accepting. Cancel changes nothing.
 */
#include "ui/dialogs/frmSetPlace.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "engine/SunTimes.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

namespace zeb {

namespace {

constexpr ControlFont kBig{12, true};
constexpr ControlFont kButton{9.75, true};

constexpr ControlSpec kControls[] = {
    {"lblLat", ControlKind::Label, {120, 150, 615, 300}, "緯度", kBig},
    {"txtLat", ControlKind::Text, {840, 120, 1215, 300}},
    {"lblLatHint", ControlKind::Label, {2160, 165, 2295, 255}, "（北緯は＋、南緯は－）"},
    {"lblLon", ControlKind::Label, {120, 570, 615, 300}, "経度", kBig},
    {"txtLon", ControlKind::Text, {840, 540, 1215, 300}},
    {"lblLonHint", ControlKind::Label, {2160, 585, 2295, 255}, "（東経は＋、西経は－）"},
    {"cmdFromZone", ControlKind::Button, {840, 960, 1575, 375}, "ﾀｲﾑｿﾞｰﾝから", kButton},
    {"lblSunToday", ControlKind::Label, {120, 1440, 4335, 255}},
    {"cmdCancel", ControlKind::Button, {1920, 1680, 1215, 375}, "Cancel", kButton},
    {"cmdOK", ControlKind::Button, {3240, 1680, 1215, 375}, "OK", kButton},
};

// Used by the OK check: the error sound plays first, then a warning box under the place error
// title.
void SettingError(const char* text) {
    PlaySoundEvent(SoundError);
    ShowMessage(text, kPlaceErrorTitle, MbOk | MbIconExclamation);
}

// "06：42", or "－" on a day without the event.
QString EventText(const std::optional<int>& minute) {
    if (!minute)
        return QStringLiteral("－");
    // Hours and minutes are each padded to two digits: minute 402 is 402 / 60 = 6 and 402 % 60 =
    // 42.
    return QStringLiteral("%1：%2")
        .arg(*minute / 60, 2, 10, QLatin1Char('0'))
        .arg(*minute % 60, 2, 10, QLatin1Char('0'));
}

std::string ZoneInfoFolder() {
    // A TZDIR that is unset or empty falls back to the usual system folder.
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

} // namespace

frmSetPlace::frmSetPlace(QWidget* owner)
    : ZebDialog(owner, "frmSetPlace", "日の出･日の入りの場所", {4575, 2175}, kFixedFlags,
                Escape::IsCancel) {
    setFont(DesignFont(9, false));
    const ControlSet controls = BuildControls(this, kControls);
    txtLat = controls.get<QLineEdit>("txtLat");
    txtLon = controls.get<QLineEdit>("txtLon");
    lblSunToday = controls.get<QLabel>("lblSunToday");
    cmdFromZone = controls.get<QPushButton>("cmdFromZone");
    cmdCancel = controls.get<QPushButton>("cmdCancel");
    cmdOK = controls.get<QPushButton>("cmdOK");
    // None of the buttons becomes default or auto-default, so Enter is tied to none of them; Esc
    // still cancels through Escape::IsCancel.
    for (QPushButton* b : {cmdFromZone, cmdCancel, cmdOK}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdFromZone, &QPushButton::clicked, this, [this] { cmdFromZone_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Either box changing re-reads both, so the line below follows every keystroke.
    connect(txtLat, &QLineEdit::textChanged, this, [this] { ShowSunToday(); });
    connect(txtLon, &QLineEdit::textChanged, this, [this] { ShowSunToday(); });

    txtLat->setText(QString::fromStdString(model().app.SunLat));
    txtLon->setText(QString::fromStdString(model().app.SunLon));
    // Called once more because setting a box to the text it already holds, such as an empty stored
    // value, emits no textChanged.
    ShowSunToday();
}

frmSetPlace::~frmSetPlace() = default;

std::span<const ControlSpec> frmSetPlace::Controls() {
    return kControls;
}

std::optional<double> frmSetPlace::ReadDegreesBox(const QString& text, double limit) {
    // Full-width digits, signs and point as a Japanese input method types them, and
    // the minus sign of typography.
    QString plain = text.normalized(QString::NormalizationForm_KC);
    // Normalization leaves U+2212 as it is, so it is turned into an ASCII hyphen by hand before
    // the parse.
    plain.replace(QChar(0x2212), QLatin1Char('-'));
    // The limit is 90 for latitude and 180 for longitude throughout this dialog.
    return ReadDegrees(plain.toStdString(), limit);
}

void frmSetPlace::ShowSunToday() {
    const std::optional<double> lat = ReadDegreesBox(txtLat->text(), 90);
    const std::optional<double> lon = ReadDegreesBox(txtLon->text(), 180);
    // Until both boxes parse, the line shows a dash instead of times.
    if (!lat || !lon) {
        lblSunToday->setText(QStringLiteral("今日：－"));
        return;
    }
    const SunDay today = SunTodayAt({*lat, *lon});
    lblSunToday->setText(QStringLiteral("今日：日の出 ") + EventText(today.rise) +
                         QStringLiteral("　日の入り ") + EventText(today.set));
}

void frmSetPlace::cmdFromZone_Click() {
    // When no place comes back for the local zone name, the boxes are left as they were.
    const std::optional<GeoPlace> place = ZoneCoordinates(LocalZoneName(), ZoneInfoFolder());
    if (!place) {
        PlaySoundEvent(SoundError);
        ShowMessage(kPlaceNoZoneText, "日の出･日の入りの場所", MbOk | MbIconExclamation);
        return;
    }
    // Two decimals are about a kilometre: far finer than a minute of the sun.
    txtLat->setText(QString::number(place->latitude, 'f', 2));
    // Setting the boxes fires textChanged, which refreshes today's line.
    txtLon->setText(QString::number(place->longitude, 'f', 2));
}

void frmSetPlace::cmdOK_Click() {
    const std::optional<double> lat = ReadDegreesBox(txtLat->text(), 90);
    const std::optional<double> lon = ReadDegreesBox(txtLon->text(), 180);
    // The dialog stays open on a bad number so the user can correct it.
    if (!lat || !lon)
        return SettingError(kPlaceBadNumbersText);
    // What is stored is DegreesText of the parsed number, not the raw text of the box.
    model().app.SunLat = DegreesText(*lat);
    model().app.SunLon = DegreesText(*lon);
    AcceptWithSound();
}

void frmSetPlace::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb
