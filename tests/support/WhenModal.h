#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs `action` once the next modal dialog of type T is up (polled every 10 ms from the event loop
// the dialog's exec() runs), so a test can drive a dialog the code under test opens and waits for.
template <typename T> void whenModal(QObject* owner, std::function<void(T*)> action)
{
    auto* poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start();
}
