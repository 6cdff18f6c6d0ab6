#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace zeb::test {

// A window's control found by its designed name, the way a user finds it on the
// screen; the windows keep their controls to themselves.
template <class T> T* Find(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found)
        ADD_FAILURE() << qPrintable(window.objectName()) << " has no " << qPrintable(name);
    return found;
}

template <class T> T* Find(const QObject& window, const char* name) {
    return Find<T>(window, QString::fromLatin1(name));
}

// Element `index` of a control array.
template <class T> T* FindAt(const QObject& window, const char* name, int index) {
    return Find<T>(window, QString::fromLatin1(name) + QString::number(index));
}

} // namespace zeb::test
