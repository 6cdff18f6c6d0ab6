/*
 * Shows real QtMessageBox boxes and answers them from a timer, so each test can check the icon,
 * buttons, title and label that the style flags choose, and the number show returns. ShowAndAnswer
 * inspects the first modal message box once, presses a button, and returns show's answer.
 */
#include "platform/host/QtMessageBox.h"

#include "platform/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zeb {
namespace {

// Shows a real box, lets `inspect` look at it once it is up, then presses the
// button with the given role so the test never blocks.
int ShowAndAnswer(const std::string& text, const std::string& title, int style,
                  QMessageBox::StandardButton press,
                  const std::function<void(QMessageBox&)>& inspect) {
    bool inspected = false;
    QTimer poll;
    // Runs on the timer inside show's modal loop; inspected makes sure the box is looked at and
    // answered only once, even if the timer fires again before it closes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || inspected)
            return;
        inspected = true;
        inspect(*box);
        // When the box has no button of the pressed kind, as with NoButton, it is closed instead,
        // and rejected if the close is refused.
        if (QAbstractButton* b = box->button(press))
            b->click();
        else if (!box->close())
            box->reject();
    });
    poll.start(10);
    QtMessageBox service;
    const int answer = service.show(text, title, style);
    // False here means no message box ever became the active modal widget.
    EXPECT_TRUE(inspected);
    return answer;
}

TEST(QtMessageBoxTest, StyleChoosesIconButtonsAndAnswer) {
    const struct {
        int style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {MbIconStop, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, IdOk},
        {MbIconExclamation, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, IdOk},
        {MbIconInformation, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, IdOk},
        {MbIconQuestion | MbYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, IdYes},
        {MbIconQuestion | MbYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, IdNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const int answer = ShowAndAnswer("本文", "題名", c.style, c.press, [&](QMessageBox& box) {
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.standardButtons(), c.buttons);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("題名"));
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(QtMessageBoxTest, TwoLineMessageShowsOnTwoLinesWithoutStrayReturns) {
    ShowAndAnswer(
        JoinLines("一行目", "二行目"), "t", MbIconInformation, QMessageBox::Ok,
        [](QMessageBox& box) { EXPECT_EQ(box.text(), QStringLiteral("一行目\n二行目")); });
}

TEST(QtMessageBoxTest, AFileNameThatLooksLikeMarkupShowsAsWritten) {
    // Tags in a file name must reach the label as plain text, not be rendered.
    const std::string text = "/home/u/<h1>x</h1><img src=y>.zeb";
    ShowAndAnswer(text, "t", MbOk | MbIconStop, QMessageBox::Ok, [&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), QString::fromStdString(text));
    });
}

TEST(QtMessageBoxTest, ClosingAQuestionBoxAnswersNo) {
    // NoButton makes ShowAndAnswer close the box rather than press a button, and a closed Yes/No
    // box must answer IdNo.
    const int answer = ShowAndAnswer("q", "t", MbIconQuestion | MbYesNo, QMessageBox::NoButton,
                                     [](QMessageBox&) {});
    EXPECT_EQ(answer, IdNo);
}

} // namespace
} // namespace zeb
