#include "platform/startup/InstanceChannel.h"

#include "fakes/Fakes.h"
#include "platform/startup/CommandLine.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Qt is not built with the sanitizer, so its reads of an object freed under it
// go unseen; freed memory filled with junk makes such a read crash where it is.
extern "C" const char* __asan_default_options() {
    return "max_free_fill_size=4096:free_fill_byte=190";
}
#endif

namespace zeb {
namespace {

// The sender blocks, as a second start does, so it runs on a thread of its own
// while this one serves the channel's event loop.
bool SendWhileServing(const InstanceRequest& request, const QString& address, int waitMs) {
    auto sent = std::async(std::launch::async,
                           [&] { return InstanceChannel::Send(request, address, waitMs); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(10);
    return sent.get();
}

// A request as a later start writes it, with whatever path it likes.
QByteArray Encoded(InstanceRequest::Kind kind, const QString& path) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x5a454231) << quint8(kind) << path << QString();
    return bytes;
}

// A peer that connects without a word, as a raw descriptor the test owns.
int IdlePeer(const QString& address) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const QByteArray path = address.toLocal8Bit();
    memcpy(at.sun_path, path.constData(), size_t(path.size()));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        close(fd);
        return -1; // the backlog is full for now
    }
    return fd;
}

bool HungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, 0) > 0 && read(fd, &byte, 1) == 0;
}

class InstanceChannelTest : public ::testing::Test {
  protected:
    test::TempHome home;
    QString address = InstanceChannel::DefaultAddress();
    std::vector<InstanceRequest> heard;

    void Hear(InstanceChannel& channel) {
        QObject::connect(&channel, &InstanceChannel::requested,
                         [this](const InstanceRequest& r) { heard.push_back(r); });
    }
};

TEST_F(InstanceChannelTest, TheRunningProgramHearsEachRequestOfALaterStart) {
    EXPECT_TRUE(address.startsWith(QString::fromStdString(home.root() + "XDG_RUNTIME_DIR/")));
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    const InstanceRequest requests[] = {
        {InstanceRequest::OpenFile, QStringLiteral("/home/u/夜の 壁紙,\"1\".zeb"), {}},
        {InstanceRequest::BringForward, {}, QStringLiteral("sway-launch-42")},
        {InstanceRequest::OpenFile, QStringLiteral("/tmp/a\nb.zeb"), QStringLiteral("t")},
        // A Latin-1 name, whose bytes are no UTF-8.
        {InstanceRequest::OpenFile, FileNameText("/home/u/caf\xe9.zeb"), {}},
    };
    for (const InstanceRequest& r : requests)
        EXPECT_TRUE(SendWhileServing(r, address, 5000));
    ASSERT_EQ(heard.size(), std::size(requests));
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].kind, requests[i].kind);
        EXPECT_EQ(heard[i].path, requests[i].path);
        EXPECT_EQ(heard[i].activationToken, requests[i].activationToken);
    }
}

TEST_F(InstanceChannelTest, ARequestWithoutATokenFromAnEarlierBuildIsHeard) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    QLocalSocket peer;
    peer.connectToServer(address);
    ASSERT_TRUE(peer.waitForConnected(2000));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(0x5a454231) << quint8(InstanceRequest::OpenFile) << QStringLiteral("/a.zeb");
    }
    peer.write(bytes);
    peer.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }, 2000));
    EXPECT_EQ(heard[0].path, QStringLiteral("/a.zeb"));
    EXPECT_TRUE(heard[0].activationToken.isEmpty());
}

TEST_F(InstanceChannelTest, NobodyListeningIsAFailedSendAndALateListenerIsWaitedFor) {
    EXPECT_FALSE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 300));
    {
        // A run that is ending has closed its channel: nothing is taken and dropped.
        InstanceChannel ending;
        Hear(ending);
        ASSERT_TRUE(ending.listen());
        ending.close();
        EXPECT_FALSE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 300));
        EXPECT_TRUE(heard.empty());
    }

    // The first start holds the lock a moment before it listens.
    InstanceChannel channel;
    Hear(channel);
    QTimer::singleShot(400, [&] { ASSERT_TRUE(channel.listen()); });
    EXPECT_TRUE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 5000));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(InstanceChannelTest, ASocketLeftByARunThatDiedIsReplaced) {
    // A bound socket whose owner is gone: the file stays, nobody accepts.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const QByteArray path = address.toLocal8Bit();
    ASSERT_LT(size_t(path.size()), sizeof at.sun_path);
    memcpy(at.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    close(fd);

    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    EXPECT_TRUE(
        SendWhileServing({InstanceRequest::OpenFile, QStringLiteral("/x.zeb"), {}}, address, 5000));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(InstanceChannelTest, APeerThatIsNoStartOfOursIsDroppedAndTheNextOneHeard) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    for (const QByteArray& junk :
         {QByteArray("GET / HTTP/1.0\r\n\r\n"), QByteArray(100 * 1024, 'z'),
          QByteArray::fromHex("5a45423102"), // an open request without its path
          Encoded(InstanceRequest::OpenFile, QStringLiteral("evening.zeb")),
          Encoded(InstanceRequest::OpenFile, QStringLiteral("../x.zeb")),
          Encoded(InstanceRequest::OpenFile, QStringLiteral(":/x.zeb"))}) {
        QLocalSocket peer;
        peer.connectToServer(address);
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(junk);
        peer.flush();
        QTest::qWait(100);
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 5000));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(InstanceChannelTest, AHandlerWhoseBoxOutlivesTheRunClosesTheChannelSafely) {
    // Opening a file may show a box; a logout while it is up ends the run, which
    // closes the channel inside the box's own loop. The request came with the
    // connection, or later through the peer's socket.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "written after the connection" : "written with it");
        InstanceChannel channel;
        ASSERT_TRUE(channel.listen());
        int handled = 0;
        QObject::connect(&channel, &InstanceChannel::requested, [&](const InstanceRequest&) {
            ++handled;
            QTest::qWait(50);
            channel.close();
            QTest::qWait(50);
        });
        QLocalSocket peer;
        peer.connectToServer(address);
        ASSERT_TRUE(peer.waitForConnected(2000));
        if (later) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !channel.findChildren<QLocalSocket*>().isEmpty(); }, 5000));
        }
        peer.write(Encoded(InstanceRequest::OpenFile, QStringLiteral("/a.zeb")));
        peer.flush();
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled == 1; }, 5000));
        QTest::qWait(100);
        EXPECT_FALSE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 300));

        // The same object can listen again afterwards.
        ASSERT_TRUE(channel.listen());
        Hear(channel);
        EXPECT_TRUE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 5000));
        EXPECT_EQ(heard.size(), 1u);
        heard.clear();
    }
}

TEST_F(InstanceChannelTest, AFloodOfIdlePeersIsDroppedAtOnceAndALaterStartStillHeard) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    std::vector<int> peers;
    while (peers.size() < 64) {
        if (const int fd = IdlePeer(address); fd >= 0)
            peers.push_back(fd);
        QTest::qWait(1);
    }
    // Those beyond the few the channel keeps are refused without waiting for
    // them to go idle.
    const auto dropped = [&] { return std::count_if(peers.begin(), peers.end(), HungUp); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropped() >= 64 - 16; }, 3000)) << dropped();
    // Once those holding connections let go, the channel is as it was.
    for (int fd : peers)
        close(fd);
    EXPECT_TRUE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 5000));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(InstanceChannelTest, ASocketOfAnotherUserHearsNothing) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can listen as another user";
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const QByteArray path = address.toLocal8Bit();
    memcpy(at.sun_path, path.constData(), size_t(path.size()));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Bound here, then listening as nobody: that is who a peer sees.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 1) != 0)
            _exit(3);
        const char go = 1;
        if (write(ready[1], &go, 1) != 1)
            _exit(3);
        const int peer = accept(fd, nullptr, nullptr);
        char bytes[64];
        if (peer < 0)
            _exit(3);
        if (read(peer, bytes, sizeof bytes) <= 0)
            _exit(0);
        const char ack = 1;
        (void)!write(peer, &ack, 1);
        _exit(1); // it heard a request
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    EXPECT_FALSE(InstanceChannel::Send(
        {InstanceRequest::OpenFile, QStringLiteral("/home/u/secret.zeb"), {}}, address, 2000));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's socket heard the request";
}

TEST_F(InstanceChannelTest, ARuntimeFolderTooDeepForASocketGivesAShortPathOfTheUsersOwn) {
    std::string deep = home.root() + "XDG_RUNTIME_DIR/" + std::string(100, 'r');
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    chmod(deep.c_str(), 0700);
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", deep.c_str());
    const test::ScopedEnv tmp("TMPDIR", home.root().c_str());
    const QString shortAddress = InstanceChannel::DefaultAddress();
    const std::string folder = home.root() + "zebrine-" + std::to_string(geteuid());
    EXPECT_EQ(shortAddress.toStdString(), folder + "/zebrine.socket");
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    EXPECT_TRUE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, shortAddress, 5000));
    EXPECT_EQ(heard.size(), 1u);

    // A folder of that name that others may enter is not used.
    channel.close();
    chmod(folder.c_str(), 0777);
    EXPECT_NE(InstanceChannel::DefaultAddress(), shortAddress);
}

TEST_F(InstanceChannelTest, AServerThatStoppedListensAgain) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    Hear(channel);
    // What Qt does when accept() fails: the server closes and its socket file goes.
    auto* server = channel.findChild<QLocalServer*>();
    ASSERT_NE(server, nullptr);
    server->close();
    EXPECT_FALSE(QFileInfo::exists(address));
    EXPECT_TRUE(SendWhileServing({InstanceRequest::BringForward, {}, {}}, address, 5000));
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace zeb
