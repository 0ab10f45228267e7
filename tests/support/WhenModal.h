#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `action` when the next modal dialog of type T is up, so a test can drive a dialog that a
// command shows with exec().
template <typename T> void whenModal(QObject* context, std::function<void(T*)> action)
{
    auto* poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start();
}
