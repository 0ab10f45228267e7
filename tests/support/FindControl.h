#pragma once

#include <QObject>
#include <QString>

#include <cstdlib>

// A control of a window, found by the name the window gives it. A missing control stops the test run
// with the window's and the control's names, rather than a crash on a null pointer further on.
template <typename T> T* control(const QObject* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), qPrintable(name));
    return found;
}

template <typename T> T* control(const QObject* window, const char* name)
{
    return control<T>(window, QString::fromLatin1(name));
}
