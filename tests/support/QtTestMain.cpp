#include <QApplication>
#include <gtest/gtest.h>

// GoogleTest with a QApplication, so tests can make widgets and surfaces.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
