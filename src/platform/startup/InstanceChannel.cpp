#include "platform/startup/InstanceChannel.h"

#include "platform/Folders.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zeb {

namespace {

constexpr quint32 kMagic = 0x5a454231; // "ZEB1"
constexpr quint8 kAcknowledged = 1;
// A request is a few hundred bytes; a peer that sends more is not a start of ours.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
// A peer that connects and says nothing is dropped after this long.
constexpr int kIdleMs = 5000;
// Later starts come one at a time; many peers at once are someone holding
// connections open, who would otherwise use up our descriptors: once accept()
// fails, Qt closes the server and removes its socket file.
constexpr int kMaxPeers = 16;
// How often a server that stopped (after a failed accept) is put back.
constexpr int kWatchMs = 1000;

// A socket of another user's in our place hears nothing of what a start asks,
// and its answer counts for nothing.
bool ListenerIsOurs(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                      &length) == 0 &&
           peer.uid == geteuid();
}

} // namespace

QString InstanceChannel::DefaultAddress() {
    const std::string address = RuntimeFolder() + "zebrine.socket";
    if (address.size() < sizeof(sockaddr_un::sun_path))
        return QString::fromStdString(address);
    // A socket's path has room for 107 bytes; a deeper runtime folder gets a
    // short one of the user's own under the temporary folder instead.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = WithTrailingSlash(tmp && *tmp == '/' ? tmp : "/tmp") + "zebrine-" +
                         std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        qWarning("zebrine: %s is too long for a socket, and %s is not ours alone: later starts "
                 "cannot hand over",
                 address.c_str(), folder.c_str());
        return QString::fromStdString(address);
    }
    folder += "/zebrine.socket";
    qWarning("zebrine: %s is too long for a socket; using %s", address.c_str(), folder.c_str());
    return QString::fromStdString(folder);
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &InstanceChannel::keepListening);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::listen(const QString& address) {
    close();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(address);
    if (!m_server->listen(address)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_address = address;
    m_peers = 0;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    m_watch.start();
    return true;
}

void InstanceChannel::close() {
    m_watch.stop();
    if (!m_server)
        return;
    // The run may end inside a call of the server or of one of its peers (a
    // logout while a box is up): they go once the event loop has them back.
    m_server->close();
    m_server->disconnect(this);
    for (QLocalSocket* peer : m_server->findChildren<QLocalSocket*>())
        peer->disconnect(this);
    m_server->deleteLater();
    m_server = nullptr;
    m_peers = 0;
}

void InstanceChannel::keepListening() {
    if (!m_server || m_server->isListening())
        return;
    QLocalServer::removeServer(m_address);
    m_server->listen(m_address);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (m_peers >= kMaxPeers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_peers;
        connect(socket, &QObject::destroyed, this, [this] { --m_peers; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket* socket) {
    if (socket->bytesAvailable() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 magic = 0;
    quint8 kind = 0;
    QString path, token;
    in >> magic >> kind >> path;
    // A start of an earlier build sends no token.
    if (!in.atEnd())
        in >> token;
    if (!in.commitTransaction())
        return; // the rest is still on its way
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    InstanceRequest request;
    if (magic != kMagic ||
        (kind != InstanceRequest::BringForward && kind != InstanceRequest::OpenFile) ||
        // The later start resolved the name where it was typed; a relative one
        // would be taken from wherever this program happens to run.
        (kind == InstanceRequest::OpenFile && !path.startsWith(QLatin1Char('/')))) {
        socket->abort();
        return;
    }
    request.kind = static_cast<InstanceRequest::Kind>(kind);
    request.path = path;
    request.activationToken = token;
    socket->write(reinterpret_cast<const char*>(&kAcknowledged), 1);
    socket->flush();
    socket->disconnectFromServer();
    QMetaObject::invokeMethod(
        this, [this, request] { emit requested(request); }, Qt::QueuedConnection);
}

bool InstanceChannel::Send(const InstanceRequest& request, const QString& address, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(address);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    if (!ListenerIsOurs(socket))
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << static_cast<quint8>(request.kind) << request.path
            << request.activationToken;
    }
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && static_cast<quint8>(answer) == kAcknowledged;
}

} // namespace zeb
