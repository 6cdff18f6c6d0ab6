#include "core/Lifecycle.h"
#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "platform/InstanceLock.h"
#include "platform/Services.h"
#include "platform/qt/QtPlatformChoice.h"
#include "ui/AppIcon.h"
#include "ui/HostServices.h"
#include "ui/WindowTopmost.h"
#include "ui/frmMain.h"
#include "ui/frmTitle.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the self-pipe; a signal handler may only write to it.
int g_signalWriteFd = -1;

void OnEndSignal(int signo) {
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = write(g_signalWriteFd, &byte, 1);
    errno = saved;
}

// Turns SIGTERM, SIGHUP and SIGINT (a logout or shutdown on this host) into a
// close of the main window, which asks nothing and still saves and says goodbye.
class EndSignals {
  public:
    EndSignals() {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
            return;
        g_signalWriteFd = m_fds[0];
        m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char buf[16];
            while (read(m_fds[1], buf, sizeof buf) > 0) {
            }
            // A question box still open would otherwise keep its own loop running.
            while (QWidget* modal = QApplication::activeModalWidget()) {
                if (!modal->close())
                    break;
            }
            // While the title screen is still up there is no main window to close,
            // but the run still ends the way every run does.
            if (QWidget* window = zeb::MainWindow())
                window->close();
            else if (!m_shutDown)
                zeb::ShutdownProgram();
            m_shutDown = true;
            QCoreApplication::quit();
        });
        struct sigaction sa {};
        sa.sa_handler = OnEndSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int signo : {SIGTERM, SIGHUP, SIGINT})
            sigaction(signo, &sa, nullptr);
    }
    ~EndSignals() {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        for (int signo : {SIGTERM, SIGHUP, SIGINT})
            sigaction(signo, &sa, nullptr);
        g_signalWriteFd = -1;
        m_notifier.reset();
        for (int fd : m_fds)
            if (fd >= 0)
                close(fd);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

  private:
    int m_fds[2] = {-1, -1};
    bool m_shutDown = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

// Main: refuses a second instance or an NT host before touching any file, then
// loads the settings, counts the start and shows the main window.
int main(int argc, char** argv) {
    zeb::ChooseQtPlatform();
    QApplication app(argc, argv);
    // While the main window hides behind its tray icon, closing the last window on
    // screen (the title screen, a dialog) must not end the run: only the main
    // window's unload does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(zeb::AppIcon());
    zeb::InstallFontSubstitutes();
    const auto services = zeb::InstallHostServices();

    const zeb::InstanceLock lock;
    if (!lock.acquired()) {
        zeb::ShowMessage(zeb::kTwoInstancesText, zeb::kTwoInstancesTitle, zeb::kRefusalStyle);
        return 0;
    }
    if (zeb::IsNotWindowsNT() == 0) {
        zeb::ShowMessage(zeb::kWindowsNtText, zeb::kWindowsNtTitle, zeb::kRefusalStyle);
        return 0;
    }

    zeb::LoadProgramSettings();
    zeb::model().app.CarryNum += 1;

    // The main window comes up once: at once, or when the title screen goes.
    std::unique_ptr<zeb::frmMain> window;
    const auto showMainWindow = [&window, &app] {
        if (window)
            return;
        window = std::make_unique<zeb::frmMain>();
        // A window hidden in the tray is no "last window" whose closing ends the
        // run, so its unloading ends it.
        QObject::connect(window.get(), &zeb::frmMain::unloaded, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window->ShowStartWindow();
    };
    const EndSignals endSignals;
    std::unique_ptr<zeb::frmTitle> title;
    if (zeb::model().app.TitleShow != 0) {
        title = std::make_unique<zeb::frmTitle>(showMainWindow);
        title->show();
    } else {
        showMainWindow();
    }
    app.exec();

    // The exit sound was started without waiting; let it be heard whole.
    if (zeb::host().sound)
        zeb::host().sound->waitUntilDone(std::chrono::seconds(10));
    return 0;
}
