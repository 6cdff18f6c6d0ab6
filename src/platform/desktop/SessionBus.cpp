#include "platform/desktop/SessionBus.h"

#include <QDBusConnection>

namespace zeb {

QDBusMessage CallSessionBus(const char* service, const char* path, const char* interface,
                            const char* method, const QVariantList& arguments) {
    constexpr int kTimeoutMs = 3000;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // Block, not BlockWithGui: no event of ours is handled while the service thinks,
    // so no timer can start a second change inside this one. The connection's own
    // thread does the waiting, so any calling thread will do, with or without an
    // event loop.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
}

} // namespace zeb
