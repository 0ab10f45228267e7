#pragma once

#include "imageviewer/engine/PictureDecoder.h"

#include <QImage>
#include <QWidget>

class QTimer;

// The picture area (Image1): draws the current picture, unscaled or stretched to the area's size,
// runs an animation's frames, and passes the mouse on as twips relative to the area.
class ImageArea : public QWidget
{
    Q_OBJECT

public:
    explicit ImageArea(QWidget* parent = nullptr);

    void setPicture(const Picture& picture);
    const Picture& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // The frame on screen now (the first of a still picture).
    QImage currentImage() const;
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }
    int frameIndex() const { return m_frame; }

signals:
    void pressed(QPoint position);
    void moved(QPoint position, bool leftButton);
    void released();
    void clicked();
    // After each paint: the picture is on screen.
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void nextFrame();

    Picture m_picture;
    int m_frame = 0;
    int m_playsLeft = 0;
    bool m_stretch = false;
    bool m_pressedInside = false;
    QTimer* m_animation = nullptr;
    QImage m_scaled; // the current frame at the area's size, while that is smaller than the picture
    int m_scaledFrame = -1;
};
