#include "ui/StartRequests.h"

#include "ui/commands/FileCommands.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <utility>

namespace zeb {

StartRequests::StartRequests(QObject* parent) : QObject(parent) {
    // A dialog ends without telling anyone; look again now and then while one is open.
    m_retry.setInterval(250);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &StartRequests::Run);
}

void StartRequests::OpenFile(const std::string& path, const QString& activationToken) {
    if (m_ended)
        return;
    m_files.push_back(path);
    m_forward = true;
    m_activationToken = activationToken;
    Run();
}

void StartRequests::BringForward(const QString& activationToken) {
    if (m_ended)
        return;
    m_forward = true;
    m_activationToken = activationToken;
    Run();
}

void StartRequests::SetMainWindow(frmMain* window) {
    m_window = window;
    // Once unloaded the run is ending: showing the window again would bring back
    // a program that has already saved and said goodbye.
    if (window)
        connect(window, &frmMain::unloaded, this, [this] {
            m_ended = true;
            m_files.clear();
            m_forward = false;
            m_activationToken.clear();
        });
    Run();
}

void StartRequests::Run() {
    if (!m_window || m_ended)
        return;
    if (m_forward) {
        m_forward = false;
        // With a dialog open the window comes forward with it on top, as a user
        // restoring it from the tray would find it.
        m_window->BringToFront(std::exchange(m_activationToken, {}));
    }
    // One at a time: opening may show the reader's message, whose own loop may
    // deliver the next request, which then waits here for the box to close.
    while (!m_files.empty()) {
        if (QApplication::activeModalWidget()) {
            m_retry.start();
            return;
        }
        const std::string path = m_files.front();
        m_files.pop_front();
        if (auto* commands = m_window->findChild<FileCommands*>())
            commands->OpenFile(path);
    }
}

} // namespace zeb
