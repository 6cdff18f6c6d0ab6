/*
 * Installs handlers for the end signals, each writing its signal number as one byte into a
 * nonblocking socket pair. A QSocketNotifier on the other end wakes the event loop, and drain
 * emits received once per byte. The global write descriptor is the only state shared with the
 * handler. It is set before the handlers go in and reset to -1 only after the defaults are
 * restored, before the descriptors close.
 */
#include "platform/startup/EndSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zeb {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the self-pipe; the handler below touches nothing else.
volatile sig_atomic_t g_writeFd = -1;

void OnEndSignal(int signo) {
    // Saving and restoring errno keeps the handler's write from changing errno under the code it
    // interrupted.
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = write(g_writeFd, &byte, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    g_writeFd = m_fds[0];
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signo : kEndSignals)
        sigaction(signo, &sa, nullptr);
}

EndSignals::~EndSignals() {
    if (m_notifier) {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        for (int signo : kEndSignals)
            sigaction(signo, &sa, nullptr);
        g_writeFd = -1;
        m_notifier.reset();
    }
    for (int fd : m_fds)
        if (fd >= 0)
            close(fd);
}

void EndSignals::drain() {
    char buf[16];
    ssize_t n;
    // Because the socket is nonblocking, this loop ends when read fails on an empty pipe instead
    // of stalling the event loop.
    while ((n = read(m_fds[1], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit received(static_cast<unsigned char>(buf[i]));
    }
}

} // namespace zeb
