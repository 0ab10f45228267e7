#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The start-up picture: closes itself after 3.5 s, or at once on a click or a key.
class frmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

signals:
    // The picture has been drawn for the first time: the window is on the screen.
    void firstPainted();
    // The window is about to close; it is still on the screen.
    void closing();

public slots:
    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblVersion = nullptr;
    QTimer* Timer1 = nullptr;
    QPixmap m_picture;
    bool m_painted = false;
};
