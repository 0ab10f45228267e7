#include "imageviewer/ui/ImageArea.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

ImageArea::ImageArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(tr("Picture"));
    // Every move counts towards panning, with a button down or not.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_animation = new QTimer(this);
    m_animation->setSingleShot(true);
    connect(m_animation, &QTimer::timeout, this, &ImageArea::nextFrame);
}

void ImageArea::setPicture(const Picture& picture)
{
    m_animation->stop();
    m_picture = picture;
    m_frame = 0;
    m_scaled = QImage();
    m_scaledFrame = -1;
    m_playsLeft = picture.loopCount < 0 ? -1 : picture.loopCount;
    if (picture.animated())
        m_animation->start(picture.delays.value(0, 100));
    update();
}

QImage ImageArea::currentImage() const
{
    return m_picture.isNull() ? QImage() : m_picture.frames.value(m_frame);
}

void ImageArea::setStretch(bool on)
{
    if (m_stretch == on)
        return;
    m_stretch = on;
    update();
}

void ImageArea::nextFrame()
{
    if (!m_picture.animated())
        return;
    int next = m_frame + 1;
    if (next >= m_picture.frames.size()) {
        if (m_playsLeft == 0)
            return; // played out: the last frame stays
        if (m_playsLeft > 0)
            --m_playsLeft;
        next = 0;
    }
    m_frame = next;
    update();
    m_animation->start(m_picture.delays.value(m_frame, 100));
}

void ImageArea::paintEvent(QPaintEvent* event)
{
    const QImage image = currentImage();
    if (!image.isNull()) {
        QPainter painter(this);
        const QRect exposed = event->rect();
        if (!m_stretch || size() == image.size()) {
            painter.drawImage(exposed.topLeft(), image, exposed);
        } else if (width() <= image.width() && height() <= image.height()) {
            // Shrunk: scaled smoothly once for this size and frame, then repainted from the copy.
            if (m_scaled.size() != size() || m_scaledFrame != m_frame) {
                m_scaled = image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_scaledFrame = m_frame;
            }
            painter.drawImage(exposed.topLeft(), m_scaled, exposed);
        } else {
            // Enlarged: only the part on screen, taken from the matching part of the picture, so a
            // huge zoom costs no more than the window's size. Smooth up to three times; beyond
            // that the pixels themselves are what the user zooms in to see.
            const double sx = double(image.width()) / qMax(1, width());
            const double sy = double(image.height()) / qMax(1, height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform, sx > 1.0 / 3 && sy > 1.0 / 3);
            const QRectF source(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy);
            painter.drawImage(QRectF(exposed), image, source);
        }
    }
    emit painted();
}

void ImageArea::mousePressEvent(QMouseEvent* event)
{
    m_pressedInside = event->button() == Qt::LeftButton;
    emit pressed(event->position().toPoint());
}

void ImageArea::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->position().toPoint(), event->buttons().testFlag(Qt::LeftButton));
}

void ImageArea::mouseReleaseEvent(QMouseEvent* event)
{
    emit released();
    const bool click =
        m_pressedInside && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressedInside = false;
    if (click)
        emit clicked();
}
