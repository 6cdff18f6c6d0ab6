/*
 * Checks that QtBusyCursor counts nested busy requests against the application's override-cursor
 * stack: the wait cursor shows from the first request and goes only with the last release.
 */
#include "platform/host/QtBusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(QtBusyCursorTest, NestedRequestsRestoreTheNormalCursorOnlyAtTheEnd) {
    QtBusyCursor cursor;
    cursor.setBusy(true);
    cursor.setBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor.setBusy(false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    cursor.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An extra release must not pop a cursor set by someone else.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    cursor.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Pops the cross cursor so that later tests start with an empty override stack.
    QApplication::restoreOverrideCursor();
}

} // namespace
} // namespace zeb
