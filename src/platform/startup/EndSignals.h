#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace zeb {

// Turns SIGTERM, SIGHUP and SIGINT (a logout or a shutdown on this host) into a
// Qt signal on the event loop, through a self-pipe: a signal handler may only
// write a byte. One object at a time; its end gives the signals their default
// action back.
class EndSignals : public QObject {
    Q_OBJECT

  public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their defaults.
    bool installed() const { return m_notifier != nullptr; }

  signals:
    // Once for each signal that arrived, in order.
    void received(int signo);

  private:
    void drain();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zeb
