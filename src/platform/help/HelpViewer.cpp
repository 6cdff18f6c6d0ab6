#include "platform/help/HelpViewer.h"

#include "platform/HelpFiles.h"
#include "platform/help/HelpWindow.h"

#include <QString>

namespace zeb {

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

void HelpViewer::helpContents(const std::string& helpFile) {
    show(helpFile);
}

void HelpViewer::helpOnHelp(const std::string& helpFile) {
    show(HelpOnHelpPath(helpFile));
}

void HelpViewer::show(const std::string& page) {
    if (!m_window)
        m_window = std::make_unique<HelpWindow>();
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
