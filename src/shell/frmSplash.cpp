/*
 * Shows a frameless picture with the version text and closes on a timer, a click or a key. Each of
 * these queues QDialog::accept(), which runs through done(), so closing() is emitted while the
 * window is still up. The first paint emits firstPainted(), on which Main() starts building the
 * main window.
 */
#include "shell/frmSplash.h"

#include "shell/mMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The picture comes from the shell's resources, so they have to be registered first; a
    // repeated call returns at once.
    initShellResources();
    m_picture = QPixmap(QStringLiteral(":/pictures/splash.png"));
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    setFixedSize(m_picture.isNull() ? QSize(480, 300) : m_picture.size());

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    lblVersion->setText(tr("Version : %1").arg(mMain::versionText()));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lblVersion);
    layout->setContentsMargins(12, 12, 12, 24);

    // With a 1920x1080 screen at the origin and the 480x300 fallback size, (959,539) - (239,149)
    // puts the corner at (720,390).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(3500);
    // Queued: a timer that runs out while the window is still being shown must close it from the
    // dialog's own event loop, or that loop would start after the close and never end.
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept, Qt::QueuedConnection);
    // The time runs from construction, not from the first paint.
    Timer1->start();
}

void frmSplash::done(int result)
{
    emit closing();
    QDialog::done(result);
}

void frmSplash::mousePressEvent(QMouseEvent*)
{
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    // The base handler is not called, so Escape accepts like other keys instead of rejecting.
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), QColor(0x1d, 0x3b, 0x53));
    else
        painter.drawPixmap(rect(), m_picture);
    // exchange() sets the flag and returns its old value, so later repaints emit nothing.
    if (!std::exchange(m_painted, true))
        emit firstPainted();
}
