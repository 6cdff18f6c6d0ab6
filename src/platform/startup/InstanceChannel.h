#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QLocalServer;
class QLocalSocket;

namespace zeb {

// What a later start asks of the running program.
struct InstanceRequest {
    enum Kind : quint8 { BringForward = 1, OpenFile = 2 };
    Kind kind = BringForward;
    // OpenFile: an absolute path (a request with any other is refused), as
    // FileNameText gives a name's bytes.
    QString path;
    // The token a Wayland launcher gave the later start (XDG_ACTIVATION_TOKEN):
    // the compositor lets the running window take the focus with it.
    QString activationToken;
};

// A per-user local socket beside the instance lock. The program holding the lock
// listens on it; a later start hands its request over and ends. Any process of
// the same user may connect, as it could start the program itself.
class InstanceChannel : public QObject {
    Q_OBJECT

  public:
    // RuntimeFolder() + "zebrine.socket"; when that is too long for a socket,
    // zebrine.socket in a folder "zebrine-UID" of the user's own under $TMPDIR
    // or /tmp.
    static QString DefaultAddress();

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Only the holder of the instance lock may listen: a socket file left behind
    // by a run that died is replaced. False when the socket cannot be made.
    bool listen(const QString& address = DefaultAddress());

    // Stops listening, when the run ends: a request then finds nobody rather
    // than being taken and dropped. Safe from inside a handler of `requested`.
    void close();

    // Delivers one request and waits up to `waitMs` for the running program to
    // acknowledge it, retrying the connection meanwhile (the program may have
    // taken the lock a moment before it listens). False when nobody took it.
    static bool Send(const InstanceRequest& request, const QString& address = DefaultAddress(),
                     int waitMs = 5000);

  signals:
    // Emitted from the event loop after the request was acknowledged, so a slow
    // handler (a message box about the file) never keeps the sender waiting, and
    // one that ends the run never pulls the socket from under its own call.
    void requested(const zeb::InstanceRequest& request);

  private:
    void accept();
    void readFrom(QLocalSocket* socket);
    void keepListening();

    QLocalServer* m_server = nullptr;
    QString m_address;
    int m_peers = 0; // connected peers not yet gone
    QTimer m_watch;
};

} // namespace zeb
