/*
 * Puts the help shell on one HelpWindow, made by show on the first request and reused after; each
 * request loads the page and brings the window forward. The window's shownChanged signal drives
 * m_held, kept from the WhileShown maker while the window is on screen and dropped when it hides.
 */
#include "platform/help/HelpViewer.h"

#include "platform/HelpFiles.h"
#include "platform/help/HelpWindow.h"

#include <QString>
#include <utility>

namespace zeb {

HelpViewer::HelpViewer() = default;

HelpViewer::~HelpViewer() {
    // The window goes before what its showing holds, which may reach it no more.
    m_window.reset();
    m_held.reset();
}

void HelpViewer::setWhileShown(WhileShown make) {
    m_whileShown = std::move(make);
}

void HelpViewer::shownChanged(bool shown) {
    // Repeated shows keep the object already held; with no maker set nothing is held.
    if (!shown)
        m_held.reset();
    else if (!m_held && m_whileShown)
        m_held = m_whileShown();
}

void HelpViewer::helpContents(const std::string& helpFile) {
    show(helpFile);
}

void HelpViewer::helpOnHelp(const std::string& helpFile) {
    show(HelpOnHelpPath(helpFile));
}

void HelpViewer::show(const std::string& page) {
    if (!m_window) {
        m_window = std::make_unique<HelpWindow>();
        QObject::connect(m_window.get(), &HelpWindow::shownChanged, m_window.get(),
                         [this](bool shown) { shownChanged(shown); });
    }
    m_window->showPage(QString::fromStdString(page));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

HelpWindow* HelpViewer::openWindow() const {
    return m_window && m_window->isVisible() ? m_window.get() : nullptr;
}

void HelpViewer::helpQuit() {
    if (m_window)
        m_window->close();
}

} // namespace zeb
