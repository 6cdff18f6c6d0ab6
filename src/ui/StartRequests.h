#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <string>

namespace zeb {

class frmMain;

// Carries what a start asks of the program to its main window: a configuration
// to open (from the command line, or handed over by a later start) and a call
// to come forward. A request waits while the main window is not made yet (the
// title screen is up) or one of the program's dialogs is open, so a load never
// changes the settings under an open dialog.
class StartRequests : public QObject {
    Q_OBJECT

  public:
    explicit StartRequests(QObject* parent = nullptr);

    // Opens `path` as 設定を開く does, with the window brought forward first so
    // a message about the file shows over it. `activationToken` is what the
    // later start's Wayland launcher gave it, to take the focus with.
    void OpenFile(const std::string& path, const QString& activationToken = {});
    void BringForward(const QString& activationToken = {});

    // The main window, once made; what waited for it runs now. Once it is
    // unloaded, requests are dropped.
    void SetMainWindow(frmMain* window);

    // True while something still waits.
    bool Pending() const { return m_forward || !m_files.empty(); }

  private:
    void Run();

    QPointer<frmMain> m_window;
    std::deque<std::string> m_files;
    bool m_forward = false;
    QString m_activationToken; // the latest start's
    bool m_ended = false;      // the main window was unloaded
    QTimer m_retry;
};

} // namespace zeb
