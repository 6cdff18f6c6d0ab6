#pragma once

#include <QDBusMessage>
#include <QVariantList>

namespace zeb {

// One method call to a desktop service on the session bus, waited for at most a
// few seconds: a healthy service answers in milliseconds, and a hung one must not
// hold the program for D-Bus's default of 25 s at every change. The answer, or
// the error the bus gave.
QDBusMessage CallSessionBus(const char* service, const char* path, const char* interface,
                            const char* method, const QVariantList& arguments);

} // namespace zeb
