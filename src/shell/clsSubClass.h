#pragma once

#include <QObject>
#include <QPointer>

class QEvent;

// Puts itself in front of a window's own event handling and turns every event into WMArrival, where
// the owner decides: leave lRetVal at PassOn and the window handles the event as before, or set it
// (usually to callWindProc's result) and the event counts as dealt with.
class clsSubClass : public QObject
{
    Q_OBJECT

public:
    static constexpr long PassOn = -10;

    explicit clsSubClass(QObject* parent = nullptr);
    ~clsSubClass() override;

    // True when the window is now served; a second call keeps the first window.
    bool Enable(QObject* hwnd);
    // Gives the window back its own handling. The "objptr" mark stays on the window.
    void Unsubclass();
    // Lets the window handle the event itself; its result (true: handled).
    bool callWindProc(QObject* hwnd, QEvent* uMsg);

    bool active() const { return m_active; }
    QObject* window() const { return m_window; }

signals:
    // lRetVal starts at PassOn.
    void WMArrival(QObject* hwnd, QEvent* uMsg, long* lRetVal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_window;
    bool m_active = false;
};
