#include "ui/dialogs/frmOption.h"

#include "FindControl.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "platform/FileChoosers.h"
#include "ui/ModalDriver.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::Find;
using test::FindAt;

class frmOptionTest : public ::testing::Test, protected test::AppHost {
  protected:
    frmOptionTest() : m_scope(WithDialogs()) {
        model().se.SeFileName[SoundOk] = "ok.wav";
        model().se.SeFileName[SoundCancel] = "cancel.wav";
        model().app.PEditerPath = "/usr/bin/paint";
    }
    Host WithDialogs() {
        Host h = host();
        h.dialogs = &dialogs;
        return h;
    }
    test::ScriptedDialogs dialogs;

  private:
    ScopedHost m_scope;
};

TEST_F(frmOptionTest, ShowsTheOptionsAndTheirCaptions) {
    model().app.TitleShow = 0;
    model().app.StartWndStyle = 1;
    model().wnd.WndPlace = 1;
    model().app.TempDelete = 0;
    model().app.AutoBackUp = 1;
    frmOption d(nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("環境設定"));
    EXPECT_FALSE(Find<QCheckBox>(d, "chkTitleShow")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkStartWndStyle")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkWndPlace")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "chkTempDelete")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkAutoBackUp")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkAutoSave")->isHidden());
    EXPECT_FALSE(Find<QCheckBox>(d, "chkAutoSave")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QStringLiteral("/usr/bin/paint"));
    EXPECT_TRUE(Find<QLineEdit>(d, "txtPEditer")->isReadOnly());
    EXPECT_EQ(Find<QCheckBox>(d, "chkWndPlace")->text(), QStringLiteral("Windowの位置を保存"));
    EXPECT_EQ(Find<QCheckBox>(d, "chkPEditer")->text(),
              QStringLiteral("関連付けされているものを使用する"));
}

TEST_F(frmOptionTest, AssociatedProgramGreysThePathAndItsButton) {
    model().app.PEditerConect = 1;
    frmOption d(nullptr);
    EXPECT_FALSE(Find<QLineEdit>(d, "txtPEditer")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdPEditer")->isEnabled());
    Find<QCheckBox>(d, "chkPEditer")->click();
    EXPECT_TRUE(Find<QLineEdit>(d, "txtPEditer")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d, "cmdPEditer")->isEnabled());
    Find<QCheckBox>(d, "chkPEditer")->click();
    EXPECT_FALSE(Find<QLineEdit>(d, "txtPEditer")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "cmdPEditer")->isEnabled());
}

TEST_F(frmOptionTest, ChosenProgramIsStoredOnOkEvenWithTheAssociatedOne) {
    model().app.PEditerConect = 0;
    dialogs.answers = {"/nowhere/krita"};
    frmOption d(nullptr);
    Find<QPushButton>(d, "cmdPEditer")->click();
    EXPECT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QStringLiteral("/nowhere/krita"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].filter, kPaintProgramFilter);
    Find<QCheckBox>(d, "chkPEditer")->click();
    Find<QCheckBox>(d, "chkTitleShow")->click();
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(model().app.PEditerPath, "/nowhere/krita");
    EXPECT_EQ(model().app.PEditerConect, 1);
    EXPECT_EQ(model().app.TitleShow, 0);
    EXPECT_EQ(sound.played, std::vector<std::string>{"ok.wav"});
}

TEST_F(frmOptionTest, CancelledChooserEmptiesThePath) {
    model().app.PEditerConect = 0;
    frmOption d(nullptr);
    Find<QPushButton>(d, "cmdPEditer")->click();
    EXPECT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QString());
    Find<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(model().app.PEditerPath, "");
}

TEST_F(frmOptionTest, CancelAndEscLeaveEveryOption) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        sound.played.clear();
        const AppOptions before = model().app;
        const uint8_t place = model().wnd.WndPlace;
        dialogs.answers = {"/nowhere/gimp"};
        frmOption d(nullptr);
        for (QCheckBox* c :
             {Find<QCheckBox>(d, "chkTitleShow"), Find<QCheckBox>(d, "chkStartWndStyle"),
              Find<QCheckBox>(d, "chkWndPlace"), Find<QCheckBox>(d, "chkTempDelete"),
              Find<QCheckBox>(d, "chkAutoBackUp"), Find<QCheckBox>(d, "chkPEditer")})
            c->click();
        Find<QPushButton>(d, "cmdPEditer")->click();
        ASSERT_EQ(Find<QLineEdit>(d, "txtPEditer")->text(), QStringLiteral("/nowhere/gimp"));
        if (esc)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            Find<QPushButton>(d, "cmdCancel")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        const AppOptions& after = model().app;
        EXPECT_EQ(after.TitleShow, before.TitleShow);
        EXPECT_EQ(after.StartWndStyle, before.StartWndStyle);
        EXPECT_EQ(after.TempDelete, before.TempDelete);
        EXPECT_EQ(after.AutoBackUp, before.AutoBackUp);
        EXPECT_EQ(after.PEditerConect, before.PEditerConect);
        EXPECT_EQ(after.PEditerPath, before.PEditerPath);
        EXPECT_EQ(model().wnd.WndPlace, place);
        EXPECT_EQ(sound.played, std::vector<std::string>{"cancel.wav"});
    }
}

TEST_F(frmOptionTest, BothOpenersRestoreTheMainWindowsBand) {
    for (uint8_t front : {1, 0}) {
        SCOPED_TRACE(int(front));
        model().app.WndFrontView = front;
        frmMain w;
        w.show();
        for (int route = 0; route < 2; ++route) {
            bool opened = false;
            test::WhenModal<frmOption>([&](frmOption& d) {
                opened = true;
                EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                Find<QPushButton>(d, "cmdCancel")->click();
            });
            if (route == 0)
                Find<QAction>(w, "mnuOptionConfig")->trigger();
            else
                Find<QPushButton>(w, "cmdConfig")->click();
            EXPECT_TRUE(opened);
            EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), front == 1);
        }
    }
}

} // namespace
} // namespace zeb
