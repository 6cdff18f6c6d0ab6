// The sun rows of the change-time dialog and the place dialog behind them, on a
// winter day in Tokyo by the program's clock.
#include "FindControl.h"
#include "core/Model.h"
#include "engine/SunTimes.h"
#include "fakes/AppHost.h"
#include "ui/ModalDriver.h"
#include "ui/dialogs/frmSetPlace.h"
#include "ui/dialogs/frmSetWTime.h"
#include "ui/kit/Twips.h"
#include "ui/panels/ChangePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

// The same coordinates setTokyo writes as strings.
constexpr GeoPlace kTokyo{35.65, 139.74};

class SunDialogs : public ::testing::Test, protected test::AppHost {
  protected:
    // TZ is set to Asia/Tokyo and tzset rereads it, so local times match the zone. The clock is
    // fixed at noon on the day whose sun times the tests compute.
    SunDialogs() : m_zone(std::in_place, "TZ", "Asia/Tokyo") {
        tzset();
        clock.set(2026, 12, 5, 12, 0);
        // Six change slots at hours 0, 4, 8, 12, 16 and 20, with positions alternating 0 and 1, so
        // a sort shows whether a whole slot moved.
        for (int i = 0; i < 6; ++i) {
            ChangeSlot& s = model().wall.WC[i];
            s.WCFileName = "/pics/" + std::to_string(i) + ".bmp";
            s.WCHour = uint8_t(4 * i);
            s.WCPos = uint8_t(i % 2);
        }
        // With sound names set, sound.played records which sound each action played.
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";
        model().se.SeFileName[SoundError] = "error.wav";
    }
    ~SunDialogs() override {
        // The zone variable is released before tzset, so tzset rereads TZ after it has changed
        // back.
        m_zone.reset();
        tzset();
    }

    void setTokyo() {
        model().app.SunLat = "35.65";
        model().app.SunLon = "139.74";
    }

    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so it
    // is emitted here by hand.
    static void choose(const frmSetWTime& d, int row, int base) {
        QComboBox* c = FindAt<QComboBox>(d, "cmbBase", row);
        c->setCurrentIndex(base);
        emit c->activated(base);
    }

    // Held in an optional so the destructor can end it before calling tzset.
    std::optional<test::ScopedEnv> m_zone;
};

TEST_F(SunDialogs, PlaceDialogShowsItsControlsAndTodaysTimes) {
    setTokyo();
    frmSetPlace d(nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("日の出･日の入りの場所"));
    d.show();
    EXPECT_EQ(d.size(), QSize(Px(4575), Px(2175)));
    EXPECT_EQ(Find<QLabel>(d, "lblLat")->text(), QStringLiteral("緯度"));
    EXPECT_EQ(Find<QLabel>(d, "lblLon")->text(), QStringLiteral("経度"));
    EXPECT_EQ(Find<QLabel>(d, "lblLatHint")->text(), QStringLiteral("（北緯は＋、南緯は－）"));
    EXPECT_EQ(Find<QLabel>(d, "lblLonHint")->text(), QStringLiteral("（東経は＋、西経は－）"));
    EXPECT_EQ(Find<QLineEdit>(d, "txtLat")->text(), QStringLiteral("35.65"));

    // Sunrise comes from the same engine the dialog uses and is not fixed here; only the sunset
    // minute is.
    const SunDay today = SunTimesOn(2026, 12, 5, kTokyo);
    ASSERT_TRUE(today.rise && today.set);
    // The palace, a little east of the almanacs' Tokyo: 16:27.
    EXPECT_EQ(*today.set, 16 * 60 + 27);
    // Hours and minutes are zero-padded to two digits.
    const QString expected = QStringLiteral("今日：日の出 %1：%2　日の入り 16：27")
                                 .arg(*today.rise / 60, 2, 10, QLatin1Char('0'))
                                 .arg(*today.rise % 60, 2, 10, QLatin1Char('0'));
    QLabel* sunToday = Find<QLabel>(d, "lblSunToday");
    EXPECT_EQ(sunToday->text(), expected);

    // Updated as the numbers are typed: Tromsø has no sun in December.
    Find<QLineEdit>(d, "txtLat")->setText(QStringLiteral("69.65"));
    Find<QLineEdit>(d, "txtLon")->setText(QStringLiteral("18.96"));
    // At this latitude in December there is no rise and no set, so both times show a dash.
    EXPECT_EQ(sunToday->text(), QStringLiteral("今日：日の出 －　日の入り －"));
    Find<QLineEdit>(d, "txtLat")->setText(QStringLiteral("north"));
    // Text that is not a number gives a single dash for the whole day.
    EXPECT_EQ(sunToday->text(), QStringLiteral("今日：－"));
}

TEST_F(SunDialogs, PlaceDialogRefusesBadNumbersAndStoresGoodOnes) {
    const struct {
        const char* lat;
        const char* lon;
    } bad[] = {{"", "139.74"},   {"91", "0"},  {"35.65", "180.5"},
               {"35,65", "139"}, {"abc", "1"}, {"35.65", ""}};
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        boxes.shown.clear();
        sound.played.clear();
        frmSetPlace d(nullptr);
        Find<QLineEdit>(d, "txtLat")->setText(QString::fromUtf8(c.lat));
        Find<QLineEdit>(d, "txtLon")->setText(QString::fromUtf8(c.lon));
        Find<QPushButton>(d, "cmdOK")->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "緯度と経度が正しくありません！");
        EXPECT_EQ(boxes.shown[0].title, "設定ミス！");
        EXPECT_EQ(boxes.shown[0].style, 48);
        EXPECT_EQ(sound.played, std::vector<std::string>{"error.wav"});
        // A refused OK leaves the dialog without a result and stores no latitude.
        EXPECT_EQ(d.result(), 0);
        EXPECT_TRUE(model().app.SunLat.empty());
    }

    // The cancel sound cleared here is played by the cancel below, and the final list expects it
    // first.
    sound.played.clear();
    {
        // Cancel keeps nothing.
        frmSetPlace d(nullptr);
        Find<QLineEdit>(d, "txtLat")->setText(QStringLiteral("1"));
        Find<QLineEdit>(d, "txtLon")->setText(QStringLiteral("2"));
        Find<QPushButton>(d, "cmdCancel")->click();
        EXPECT_TRUE(model().app.SunLat.empty());
    }
    // Full-width digits and the typographic minus, as an input method types them.
    frmSetPlace d(nullptr);
    // Full-width digits and sign are turned into 35.65, and U+2212 becomes an ASCII minus.
    Find<QLineEdit>(d, "txtLat")->setText(QStringLiteral("＋３５．６５"));
    Find<QLineEdit>(d, "txtLon")->setText(QStringLiteral("\u2212139.5"));
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(model().app.SunLat, "35.65");
    EXPECT_EQ(model().app.SunLon, "-139.5");
    EXPECT_EQ(sound.played, (std::vector<std::string>{"cancel.wav", "ok.wav"}));
}

TEST_F(SunDialogs, PlaceFromTheTimeZone) {
    {
        frmSetPlace d(nullptr);
        // Asia/Tokyo yields the Tokyo coordinates with no message box.
        Find<QPushButton>(d, "cmdFromZone")->click();
        EXPECT_EQ(Find<QPushButton>(d, "cmdFromZone")->text(), QStringLiteral("ﾀｲﾑｿﾞｰﾝから"));
        EXPECT_EQ(Find<QLineEdit>(d, "txtLat")->text(), QStringLiteral("35.65"));
        EXPECT_EQ(Find<QLineEdit>(d, "txtLon")->text(), QStringLiteral("139.74"));
        EXPECT_TRUE(boxes.shown.empty());
    }
    const test::ScopedEnv utc("TZ", "Etc/UTC");
    // A zone with no place data leaves the fields empty, shows an error and plays the error sound.
    frmSetPlace d(nullptr);
    Find<QPushButton>(d, "cmdFromZone")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "このﾀｲﾑｿﾞｰﾝには場所の情報がありません！");
    EXPECT_EQ(boxes.shown[0].style, 48);
    EXPECT_EQ(sound.played, std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(Find<QLineEdit>(d, "txtLat")->text().isEmpty());
}

TEST_F(SunDialogs, ASunRowShowsTodaysTimeAndOkSortsTheWholeSlotByIt) {
    setTokyo();
    model().wall.WC[1].WCDarkFile[0] = "/pics/dark1.png";
    frmSetWTime d(nullptr);
    d.show();
    EXPECT_EQ(d.size(), QSize(Px(5775), Px(3015)));
    QComboBox* base = FindAt<QComboBox>(d, "cmbBase", 1);
    ASSERT_EQ(base->count(), 3);
    EXPECT_EQ(base->itemText(0), QStringLiteral("時刻指定"));
    EXPECT_EQ(base->itemText(1), QStringLiteral("日の出"));
    EXPECT_EQ(base->itemText(2), QStringLiteral("日の入り"));
    EXPECT_EQ(Find<QPushButton>(d, "cmdPlace")->text(), QStringLiteral("場所の設定"));

    // A sunset row disables its hour and minute inputs and shows today's sunset, 16:27.
    choose(d, 1, SunBaseSet);
    EXPECT_FALSE(FindAt<QLineEdit>(d, "txtHour", 1)->isEnabled());
    EXPECT_FALSE(FindAt<QScrollBar>(d, "vscMin", 1)->isEnabled());
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 1)->text(), QStringLiteral("16"));
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtMin", 1)->text(), QStringLiteral("27"));
    // Row 4 at 16:00 would be a duplicate of nothing: the sun row is not checked.
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // 0:00, 8:00, 12:00, 16:00, sunset 16:27, 20:00: slot 1 moved behind 16:00 whole.
    const auto& wc = model().wall.WC;
    EXPECT_EQ(wc[4].WCFileName, "/pics/1.bmp");
    EXPECT_EQ(wc[4].WCSun, SunBaseSet);
    EXPECT_EQ(wc[4].WCHour, 16);
    EXPECT_EQ(wc[4].WCMin, 27);
    EXPECT_EQ(wc[4].WCPos, 1);
    EXPECT_EQ(wc[4].WCDarkFile[0], "/pics/dark1.png");
    EXPECT_EQ(wc[3].WCFileName, "/pics/4.bmp");
    // Only the moved slot uses sunset; the others keep the clock base.
    for (int i : {0, 1, 2, 3, 5})
        EXPECT_EQ(wc[i].WCSun, SunBaseClock) << i;

    // For a sun base, TimeText shows the day and the event and ignores hour and minute; day 0
    // gives the every-day text.
    EXPECT_EQ(ChangePanel::TimeText(0, 16, 28, SunBaseSet), QStringLiteral("毎日 日の入"));
    EXPECT_EQ(ChangePanel::TimeText(3, 6, 0, SunBaseRise), QStringLiteral("火曜 日の出"));
    EXPECT_EQ(ChangePanel::TimeText(0, 6, 5, SunBaseClock), QStringLiteral("毎日 06：05"));
}

TEST_F(SunDialogs, WithoutAPlaceTheRowAsksForOneAndCancelPutsItBack) {
    bool asked = false;
    // Choosing a sun base with no place opens the place dialog; cancelling it puts the row back on
    // the clock base.
    test::WhenModal<frmSetPlace>([&](frmSetPlace& p) {
        asked = true;
        Find<QPushButton>(p, "cmdCancel")->click();
    });
    frmSetWTime d(nullptr);
    choose(d, 2, SunBaseRise);
    EXPECT_TRUE(asked);
    EXPECT_EQ(FindAt<QComboBox>(d, "cmbBase", 2)->currentIndex(), SunBaseClock);
    EXPECT_TRUE(FindAt<QLineEdit>(d, "txtHour", 2)->isEnabled());
    // The re-enabled hour field shows the stored hour 8 again.
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 2)->text(), QStringLiteral("8"));

    asked = false;
    test::WhenModal<frmSetPlace>([&](frmSetPlace& p) {
        asked = true;
        // Here the place is filled from the zone and accepted, so the rise base stays and the hour
        // shows today's sunrise.
        Find<QPushButton>(p, "cmdFromZone")->click();
        Find<QPushButton>(p, "cmdOK")->click();
    });
    choose(d, 2, SunBaseRise);
    EXPECT_TRUE(asked);
    EXPECT_EQ(FindAt<QComboBox>(d, "cmbBase", 2)->currentIndex(), SunBaseRise);
    EXPECT_EQ(model().app.SunLat, "35.65");
    const SunDay today = SunTimesOn(2026, 12, 5, kTokyo);
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 2)->text(), QString::number(*today.rise / 60));
}

TEST_F(SunDialogs, OkRefusesTwoRowsOnOneEventOnSharedDaysAndSunRowsWithoutAPlace) {
    // A configuration loaded from a .zeb brings sun slots but not the place.
    model().wall.WC[3].WCSun = SunBaseSet;
    {
        frmSetWTime d(nullptr);
        // Without a place, the sun row shows a dash and OK is refused with its own message.
        EXPECT_EQ(FindAt<QLineEdit>(d, "txtHour", 3)->text(), QStringLiteral("－"));
        Find<QPushButton>(d, "cmdOK")->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "日の出･日の入りを使うには場所を設定してください！");
        EXPECT_EQ(boxes.shown[0].title, "設定ミス！");
        EXPECT_EQ(sound.played, std::vector<std::string>{"error.wav"});
        EXPECT_EQ(d.result(), 0);
    }
    setTokyo();
    const struct {
        int dayA, dayB;
        bool refused;
    } cases[] = {{0, 0, true}, {0, 3, true}, {2, 2, true}, {2, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dayA) + " " + std::to_string(c.dayB));
        boxes.shown.clear();
        model().wall.WC[3].WCSun = SunBaseSet;
        model().wall.WC[5].WCSun = SunBaseSet;
        model().wall.WC[3].WCDay = uint8_t(c.dayA);
        model().wall.WC[5].WCDay = uint8_t(c.dayB);
        frmSetWTime d(nullptr);
        Find<QPushButton>(d, "cmdOK")->click();
        if (c.refused) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, kSetTimeDuplicateText);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
    }
}

TEST_F(SunDialogs, OnAPolarNightTheRowShowsADashAndKeepsItsStoredTime) {
    model().app.SunLat = "69.65";
    model().app.SunLon = "18.96";
    model().wall.WC[2].WCSun = SunBaseRise;
    model().wall.WC[2].WCMin = 17;
    frmSetWTime d(nullptr);
    // With no sunrise on this day, the row shows a dash, and OK keeps the stored 8:17 and the
    // sunrise base.
    EXPECT_EQ(FindAt<QLineEdit>(d, "txtMin", 2)->text(), QStringLiteral("－"));
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(model().wall.WC[2].WCHour, 8);
    EXPECT_EQ(model().wall.WC[2].WCMin, 17);
    EXPECT_EQ(model().wall.WC[2].WCSun, SunBaseRise);
}

} // namespace
} // namespace zeb
