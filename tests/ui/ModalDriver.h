#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace zeb::test {

// Acts on the modal window of type W once its event loop runs. A modal window of
// another type, or none after a second, is closed or left so the test fails
// instead of hanging.
template <class W> void WhenModal(std::function<void(W&)> act, int attempts = 100) {
    QTimer::singleShot(10, [act, attempts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<W*>(modal)) {
            act(*w);
            return;
        }
        if (attempts > 0) {
            WhenModal<W>(act, attempts - 1);
            return;
        }
        ADD_FAILURE() << "the expected modal window never opened";
        if (modal)
            modal->close();
    });
}

} // namespace zeb::test
