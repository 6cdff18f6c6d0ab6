#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A test that presses a button on a control whose menu then takes the release
// leaves that button held in the toolkit's state, and the next test's clicks would
// be read as presses with a button already down. Every test starts with the
// buttons up, whatever order the tests run in.
class ReleaseHeldButtons : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        if (held == Qt::NoButton)
            return;
        QWidget spare;
        spare.show();
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held & b)
                QTest::mouseRelease(&spare, b);
    }
};

} // namespace

// GoogleTest with a QApplication, so tests can make widgets and surfaces.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseHeldButtons);
    return RUN_ALL_TESTS();
}
