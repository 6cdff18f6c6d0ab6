/*
 * Owns at most one help window, hands it out only while it is visible, and closes it when help
 * quits.
 */
#include "platform/qt/HelpViewer.h"

namespace zeb {

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

void HelpViewer::adoptWindow(std::unique_ptr<QWidget> window) {
    m_window = std::move(window);
}

QWidget* HelpViewer::openWindow() const {
    return m_window && m_window->isVisible() ? m_window.get() : nullptr;
}

void HelpViewer::helpQuit() {
    if (m_window)
        m_window->close();
}

} // namespace zeb
