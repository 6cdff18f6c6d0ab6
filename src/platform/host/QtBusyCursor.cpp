#include "platform/host/QtBusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace zeb {

QtBusyCursor::~QtBusyCursor() {
    if (!qApp)
        return;
    while (m_depth > 0) {
        QApplication::restoreOverrideCursor();
        --m_depth;
    }
}

void QtBusyCursor::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++m_depth;
    } else if (m_depth > 0) {
        // A release without a matching request must not pop somebody else's cursor.
        QApplication::restoreOverrideCursor();
        --m_depth;
    }
}

} // namespace zeb
