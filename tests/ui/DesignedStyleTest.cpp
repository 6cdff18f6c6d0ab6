#include "HostServices.h"
#include "core/Model.h"
#include "fakes/AppHost.h"
#include "ui/dialogs/frmOption.h"
#include "ui/dialogs/frmSaveTitle.h"
#include "ui/dialogs/frmSetPlace.h"
#include "ui/dialogs/frmSetWMulti.h"
#include "ui/dialogs/frmSetWRFName.h"
#include "ui/dialogs/frmSetWTime.h"
#include "ui/dialogs/frmTitle.h"
#include "ui/dialogs/frmVer.h"
#include "ui/dialogs/frmWallOption.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zeb {
namespace {

// What the desktop would pick instead of the style the layouts were made for:
// Breeze where Plasma's style is installed, else Qt's other built-in one.
QString ForeignStyle() {
    const QStringList keys = QStyleFactory::keys();
    for (const QString& name : {QStringLiteral("Breeze"), QStringLiteral("Windows")})
        if (keys.contains(name, Qt::CaseInsensitive))
            return name;
    return {};
}

class DesignedStyleTest : public ::testing::Test, protected test::AppHost {
  protected:
    DesignedStyleTest() : m_before(QApplication::style()->name()) {}
    ~DesignedStyleTest() override { QApplication::setStyle(m_before); }

  private:
    QString m_before;
};

// Every caption of `window` that a style could clip, with the room it has.
void ExpectNoCaptionClipped(QWidget* window) {
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_EQ(window->style()->name().toLower(), QStringLiteral("fusion"));
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() ||
            label->textFormat() == Qt::RichText)
            continue;
        const int wanted = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(wanted, label->contentsRect().width())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
    }
    // A radio button or check box draws its caption beside the indicator, in
    // what the style leaves of the button.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Hidden ones show nothing; one two lines high wraps its caption.
        const QMetaObject* kind = button->metaObject();
        const bool radio = kind == &QRadioButton::staticMetaObject;
        if ((!radio && kind != &QCheckBox::staticMetaObject) || !button->isVisibleTo(window))
            continue;
        if (button->height() >= 2 * button->fontMetrics().lineSpacing())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        // The ink, not the advance: a full-width bracket's right half is blank.
        const QRect ink = button->fontMetrics().tightBoundingRect(button->text());
        EXPECT_LE(ink.right(), room.width())
            << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
    }
}

TEST_F(DesignedStyleTest, EveryWindowKeepsTheStyleItWasLaidOutForWhateverTheDesktopPicks) {
    const QString foreign = ForeignStyle();
    if (foreign.isEmpty())
        GTEST_SKIP() << "no style other than Fusion is installed";
    QApplication::setStyle(foreign);
    ASSERT_NE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    InstallFontSubstitutes();
    InstallDesignedStyle();

    const std::vector<std::function<std::unique_ptr<QWidget>()>> windows = {
        [] { return std::make_unique<frmMain>(); },
        [] { return std::make_unique<frmOption>(nullptr); },
        [] { return std::make_unique<frmVer>(nullptr); },
        [] { return std::make_unique<frmTitle>(std::function<void()>{}); },
        [] { return std::make_unique<frmSetWTime>(nullptr); },
        [] { return std::make_unique<frmSetWRFName>(nullptr); },
        [] { return std::make_unique<frmWallOption>(nullptr, 0); },
        [] { return std::make_unique<frmSaveTitle>(nullptr); },
        [] { return std::make_unique<frmSetWMulti>(nullptr, WallModeChange, 0); },
        [] { return std::make_unique<frmSetPlace>(nullptr); },
    };
    for (const auto& make : windows) {
        const std::unique_ptr<QWidget> window = make();
        window->show();
        ExpectNoCaptionClipped(window.get());
    }
}

} // namespace
} // namespace zeb
