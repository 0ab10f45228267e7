#pragma once

#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

// One window of kind T among the main window's children: the open one brought to the front, or a
// new one made by `make`, with a fixed border and no maximise box.
template <typename T> T* showToolWindow(frmMain& main, const std::function<T*()>& make)
{
    for (QWidget* child : main.childWindows()) {
        if (auto* window = qobject_cast<T*>(child)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                if (sub->isMinimized())
                    sub->showNormal();
                main.mdiArea()->setActiveSubWindow(sub);
            }
            return window;
        }
    }
    T* window = make();
    QMdiSubWindow* sub = main.addChild(window);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    main.mdiArea()->setActiveSubWindow(sub);
    return window;
}

// Closes the child window holding `window` (or the window itself when it stands alone).
inline void closeToolWindow(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}
