/*
 * Decides the size and place of the picture and the size of its window, in twips, for the viewer's
 * commands and mouse events. The commands change the area through setArea and setStretch, then
 * usually call CenterImage for the position or FitWindowtoImage for the window, which is reached
 * only through the host. The modes live in the state object held by reference: PanMode and
 * FitToWindowMode make CenterImage do nothing, so several commands clear pan mode before they
 * centre. Turning stretch off restores the natural size, so the order of setStretch and the size
 * setters matters.
 */
#include "imageviewer/engine/ImageViewerModel.h"

#include <QCoreApplication>
#include <QScopeGuard>

using WindowState = ImageViewerHost::WindowState;

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ImageViewerModel)
};

// The outer parts of the window (title, menu, borders) the centring leaves out, in twips.
constexpr float FrameHeight = 740;
constexpr float FrameWidth = 112;
constexpr qint32 BarHeight = 300; // toolbar and size bar

} // namespace

ImageViewerModel::ImageViewerModel(ImageViewerState& state, ImageViewerHost& host) : m_state(state), m_host(host) {}

void ImageViewerModel::setArea(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    changed();
}

void ImageViewerModel::moveArea(float left, float top)
{
    setArea(left, top, m_width, m_height);
}

void ImageViewerModel::setAreaWidth(float width)
{
    setArea(m_left, m_top, width, m_height);
}

void ImageViewerModel::setAreaHeight(float height)
{
    setArea(m_left, m_top, m_width, height);
}

// Off puts the natural size back in twips (800 pixels at 15 twips give 12000) and so discards any
// zoom; on keeps the present size. Without a picture the area stays as it is.
void ImageViewerModel::setStretch(bool on)
{
    m_stretch = on;
    if (!on && !m_natural.isEmpty()) {
        const ImageUnits::Tpp tpp = m_host.tpp();
        m_width = float(m_natural.width() * tpp.x);
        m_height = float(m_natural.height() * tpp.y);
    }
    changed();
}

void ImageViewerModel::setPicture(QSize naturalPixels)
{
    m_natural = naturalPixels;
    if (!m_stretch)
        setStretch(false);
    else
        changed();
}

void ImageViewerModel::load()
{
    m_toolbarVisible = true;
    m_sizeBarVisible = false;
    m_fitChecked = false;
    m_host.setWindowHeight(4800);
    m_host.setWindowWidth(6105);
    resizeRule();
}

// Centres, grows the window to the picture, fits the picture to the window in that mode, enforces
// a minimum of 290 × 270 pixels and centres again. A host call that answers false ends the run
// there.
void ImageViewerModel::resizeRule()
{
    // Sizing the window below re-enters through the window's resize event; the outer run finishes the job.
    if (m_inResize)
        return;
    m_inResize = true;
    const auto done = qScopeGuard([this] { m_inResize = false; });
    const ImageUnits::Tpp tpp = m_host.tpp();

    CenterImage();
    if (!m_stretch && !m_state.PanMode) {
        const QSizeF window = m_host.windowSize();
        // The window holds the picture and, once known, its real frame and bars; the older rule
        // compared the picture with the whole window and left part of it under the toolbar.
        const std::optional<ImageViewerHost::Frame> frame = m_host.pictureFrame();
        const double width = m_width + (frame ? frame->width : 0);
        const double height = m_height + (frame ? frame->height : 0);
        using ImageUnits::roundHalfEven;
        // Compared in whole pixels, so a fraction of one does not resize the window: at 15 twips,
        // 12000 and 12004 are both 800.
        if (roundHalfEven(window.width() / tpp.x) < roundHalfEven(width / tpp.x) && !m_host.setWindowWidth(width))
            return;
        if (roundHalfEven(window.height() / tpp.y) < roundHalfEven(height / tpp.y) && !m_host.setWindowHeight(height))
            return;
    }
    if (m_state.FitToWindowMode) {
        const QSizeF window = m_host.windowSize();
        setArea(m_left, m_top, float(window.width()), float(window.height() - 100));
    }
    if (m_host.windowSize().width() < 290 * tpp.x && !m_host.setWindowWidth(290 * tpp.x))
        return;
    if (m_host.windowSize().height() < 270 * tpp.y && !m_host.setWindowHeight(270 * tpp.y))
        return;
    CenterImage();
}

void ImageViewerModel::CenterImage()
{
    if (m_state.PanMode || m_state.FitToWindowMode)
        return;
    const QSizeF window = m_host.windowSize();
    // With a window 9000 high, a frame height of 1200, a frame top of 900 and a picture 6000 high,
    // the top becomes 900 + (9000 - 1200 - 6000) / 2 = 1800.
    if (const std::optional<ImageViewerHost::Frame> frame = m_host.pictureFrame()) {
        // In the middle of the room the bars leave, so nothing of a picture that fits is under them.
        moveArea(float((window.width() - frame->width - m_width) / 2),
                 float(frame->top + (window.height() - frame->height - m_height) / 2));
        return;
    }
    const float offset = float(m_state.ToolbarOffset);
    const float top = (float(window.height()) - offset - m_height - FrameHeight) / 2 + offset;
    const float left = (float(window.width()) - m_width - FrameWidth) / 2;
    moveArea(left, top);
}

void ImageViewerModel::FitWindowtoImage()
{
    const QSizeF screen = m_host.screenSize();
    if (m_height >= screen.height() || m_width >= screen.width()) {
        m_host.setWindowState(WindowState::Maximized);
        return;
    }
    m_host.setWindowState(WindowState::Normal);
    // With the real frame known the window is as large as the picture shown whole needs; the older
    // allowances left a strip of it under the toolbar.
    const std::optional<ImageViewerHost::Frame> frame = m_host.pictureFrame();
    const double extraHeight = frame ? frame->height : (m_width < 2551 ? 1000 : 736);
    if (!m_host.setWindowHeight(m_height + extraHeight))
        return;
    m_host.setWindowWidth(m_width + (frame ? frame->width : 116));
}

void ImageViewerModel::UpdateSizeBar()
{
    if (!m_sizeBarVisible)
        return;
    // Adds to the present height, so a second call while the bar shows adds another 300 twips.
    if (normal())
        m_host.setWindowHeight(m_host.windowSize().height() + BarHeight);
    m_host.sizeBarTextsChanged();
}

void ImageViewerModel::zoomSelected(int index)
{
    // Set by toggleSizeBar and good for one event: it is cleared here so that the next real
    // selection counts.
    if (m_state.SkipZoomClick) {
        m_state.SkipZoomClick = false;
        return;
    }
    if (index < 0)
        return;
    // Back to the natural size first, so the factor does not build on an earlier zoom: index 3
    // gives 2, and a natural width of 12000 becomes 24000.
    setStretch(false);
    // "25" and "50" divide; every other entry N multiplies by N/100, which is its index less one.
    const float factor = index == 0 ? 0.25f : index == 1 ? 0.5f : float(index - 1);
    setAreaHeight(m_height * factor);
    setAreaWidth(m_width * factor);
    CenterImage();
    setStretch(true);
}

// Works from the present size, so repeated calls add up, and the proportions change. Stretch goes
// on so that the next setPicture does not put the natural size back.
void ImageViewerModel::doubleHeight()
{
    setAreaHeight(m_height * 2);
    setStretch(true);
    CenterImage();
}

void ImageViewerModel::doubleWidth()
{
    setAreaWidth(m_width * 2);
    setStretch(true);
    CenterImage();
}

void ImageViewerModel::splitHeight()
{
    setAreaHeight(m_height / 2);
    setStretch(true);
    CenterImage();
}

void ImageViewerModel::splitWidth()
{
    setAreaWidth(m_width / 2);
    setStretch(true);
    CenterImage();
}

void ImageViewerModel::zoomIn()
{
    doubleHeight();
    doubleWidth();
    CenterImage();
    const QSizeF window = m_host.windowSize();
    if ((m_width > window.width() || m_height > window.height()) && m_host.windowState() != WindowState::Maximized)
        FitWindowtoImage();
}

void ImageViewerModel::zoomOut()
{
    splitHeight();
    splitWidth();
    CenterImage();
}

void ImageViewerModel::originalSize()
{
    // Both modes go off before the rest: while either is on, CenterImage does nothing, and in
    // fit-to-window mode resizeRule would size the picture to the window again.
    m_state.FitToWindowMode = false;
    setPanMode(false);
    setStretch(false);
    moveArea(0, 0);
    resizeRule();
    CenterImage();
    m_fitChecked = false;
    FitWindowtoImage();
    UpdateSizeBar();
}

void ImageViewerModel::fitToScreen()
{
    setPanMode(false);
    const QSizeF screen = m_host.screenSize();
    setArea(0, 0, float(screen.width()), float(screen.height()));
    setStretch(true);
    m_host.setWindowState(WindowState::Maximized);
}

// Each call sizes the picture to the window and flips the mode; while it is on, resizeRule refits
// the picture when it runs.
void ImageViewerModel::fitToWindow()
{
    setPanMode(false);
    const QSizeF window = m_host.windowSize();
    setArea(0, 0, float(window.width()), float(window.height()));
    setStretch(true);
    m_fitChecked = !m_fitChecked;
    m_state.FitToWindowMode = m_fitChecked;
}

// In twips, 8.5 × 1440 = 12240 and 11 × 1440 = 15840; the picture's own proportions are not kept.
void ImageViewerModel::fitToPage(bool landscape)
{
    setStretch(false);
    // US Letter, 11 × 8.5 inches, the long side across for landscape.
    if (landscape)
        setArea(m_left, m_top, 15840, 12240);
    else
        setArea(m_left, m_top, 12240, 15840);
    setStretch(true);
    setPanMode(false);
    CenterImage();
}

bool ImageViewerModel::squareFrom(bool width)
{
    if (m_width == m_height)
        return false;
    setPanMode(false);
    if (width)
        setAreaHeight(m_width);
    else
        setAreaWidth(m_height);
    setStretch(true);
    CenterImage();
    return true;
}

// Meets in the middle: 12000 × 9000 differs by 3000, half is 1500, and both sides become 10500. A
// difference over 32767 twips returns the overflow error with the area unchanged, though pan mode
// is already off.
Result<bool> ImageViewerModel::MakeSquare()
{
    setPanMode(false);
    if (m_width == m_height)
        return false;
    const bool wide = m_width > m_height;
    const float longer = wide ? m_width : m_height;
    const float shorter = wide ? m_height : m_width;
    const Result<qint16> difference = ImageUnits::toInteger16(double(longer) - double(shorter));
    if (!difference)
        return difference.error();
    const Result<qint16> half = ImageUnits::toInteger16(*difference / 2.0);
    if (!half)
        return half.error();
    if (wide)
        setArea(m_left, m_top, longer - *half, shorter + *half);
    else
        setArea(m_left, m_top, shorter + *half, longer - *half);
    setStretch(true);
    CenterImage();
    return true;
}

// Keeps the natural width and derives the height: 4 to 3 with a width of 12000 gives 9000. On
// overflow the picture is left at its natural size with stretch off; a `w` of 0 ends there too, as
// the quotient is not finite.
Status ImageViewerModel::MakeRatio(int w, int h)
{
    setPanMode(false);
    setStretch(false);
    const Result<qint16> height = ImageUnits::toInteger16(double(h) / double(w) * double(m_width));
    if (!height)
        return height.error();
    setAreaHeight(*height);
    setStretch(true);
    CenterImage();
    return {};
}

void ImageViewerModel::setPanMode(bool on)
{
    m_state.PanMode = on;
}

void ImageViewerModel::togglePan()
{
    setPanMode(!m_state.PanMode);
}

// ToolbarOffset becomes 600 with both bars, 300 with the toolbar alone, -300 with the size bar
// alone and 0 with none. The window's height changes only while the size bar shows.
void ImageViewerModel::toggleToolbar()
{
    m_toolbarVisible = !m_toolbarVisible;
    if (m_toolbarVisible && m_sizeBarVisible) {
        m_state.ToolbarOffset = 2 * BarHeight;
        if (normal())
            m_host.setWindowHeight(m_host.windowSize().height() + BarHeight);
    } else if (m_toolbarVisible) {
        m_state.ToolbarOffset = BarHeight;
    } else if (m_sizeBarVisible) {
        m_state.ToolbarOffset = -BarHeight;
        if (normal())
            m_host.setWindowHeight(m_host.windowSize().height() - BarHeight);
    } else {
        m_state.ToolbarOffset = 0;
    }
    CenterImage();
}

void ImageViewerModel::toggleSizeBar()
{
    m_sizeBarVisible = !m_sizeBarVisible;
    // The window selects "100" in the zoom list now; the selection event that causes is skipped.
    m_state.SkipZoomClick = true;
    if (m_sizeBarVisible) {
        UpdateSizeBar();
        m_state.ToolbarOffset = m_toolbarVisible ? BarHeight : -BarHeight;
    } else {
        if (normal())
            m_host.setWindowHeight(m_host.windowSize().height() - BarHeight);
        m_state.ToolbarOffset = m_toolbarVisible ? BarHeight : 0;
    }
    // These moves last only in pan or fit-to-window mode; otherwise CenterImage at the end places
    // the picture anew.
    if (m_host.windowState() == WindowState::Maximized) {
        if (m_sizeBarVisible && m_top == 0) {
            moveArea(m_left, -BarHeight);
        } else if (!m_sizeBarVisible) {
            moveArea(m_left, 0);
            CenterImage();
        }
    }
    CenterImage();
}

void ImageViewerModel::pictureOpened(QSize naturalPixels)
{
    setPicture(naturalPixels);
    // setPicture keeps a stretched area, so stretch is turned off explicitly: an opened picture
    // starts at its natural size.
    setStretch(false);
    setPanMode(false);
    UpdateSizeBar();
    FitWindowtoImage();
    moveArea(0, 0);
    CenterImage();
    const QSizeF screen = m_host.screenSize();
    if (m_width > screen.width() || m_height > screen.height())
        m_host.setWindowState(WindowState::Maximized);
}

// Unlike pictureOpened, leaves stretch as it is, so a picture pasted while it is on takes over the
// present area. One that reaches the screen in either direction maximizes the window.
void ImageViewerModel::picturePasted(QSize naturalPixels)
{
    setPanMode(false);
    setPicture(naturalPixels);
    const QSizeF screen = m_host.screenSize();
    if (m_height < screen.height() && m_width < screen.width()) {
        m_host.setWindowState(WindowState::Normal);
        FitWindowtoImage();
        CenterImage();
        UpdateSizeBar();
    } else {
        m_host.setWindowState(WindowState::Maximized);
    }
    m_state.PictureLoaded = true;
}

// Sizes are in twips. A missing width changes no size, while a missing height is noticed after the
// width was set; both return false and skip the window.
bool ImageViewerModel::applyScale(std::optional<double> width, std::optional<double> height)
{
    setPanMode(false);
    setStretch(true);
    if (!width)
        return false;
    setAreaWidth(float(*width));
    if (!height)
        return false;
    setAreaHeight(float(*height));
    FitWindowtoImage();
    CenterImage();
    return true;
}

void ImageViewerModel::mousePressed(double x, double y)
{
    m_state.DragStartX = qint32(ImageUnits::roundHalfEven(x));
    m_state.DragStartY = qint32(ImageUnits::roundHalfEven(y));
    if (m_state.PanMode)
        m_state.Dragging = true;
}

void ImageViewerModel::mouseMoved(double x, double y, bool leftButton)
{
    // Handles one event in five; the first four only count up.
    ++m_state.MoveCount;
    if (m_state.MoveCount < 5)
        return;
    if (m_state.Dragging) {
        m_state.DragX = qint32(ImageUnits::roundHalfEven(x));
        m_state.DragY = qint32(ImageUnits::roundHalfEven(y));
        const QSizeF window = m_host.windowSize();
        float left = m_left;
        float top = m_top;
        if (leftButton) {
            // The picture moves by the pointer's distance from the start divided by 1.44 (144
            // gives 100), and only in a direction in which it is larger than the window.
            if (m_height > window.height())
                top = float(top + (m_state.DragY - m_state.DragStartY) / 1.44);
            if (m_width > window.width())
                left = float(left + (m_state.DragX - m_state.DragStartX) / 1.44);
        }
        if (top > 0)
            top = 0;
        if (left > 0)
            left = 0;
        // The lower edge stops at the window's: a height of 12000 in a window of 9000 keeps top
        // between -3000 and 0.
        if (m_height > window.height() && top < -(m_height - float(window.height())))
            top = -(m_height - float(window.height()));
        const double tppx = m_host.tpp().x;
        // Across, 128 pixels of the picture are kept: at 15 twips a width of 12000 goes no further
        // left than 1920 - 12000 = -10080.
        if (m_width > window.width() && 128 * tppx - m_width > ImageUnits::roundHalfEven(left - 2 * tppx))
            left = float(128 * tppx - m_width);
        moveArea(left, top);
    }
    m_state.MoveCount = 0;
}

void ImageViewerModel::mouseReleased()
{
    m_state.Dragging = false;
}

QString ImageViewerModel::imageSizeText() const
{
    const ImageUnits::Tpp tpp = m_host.tpp();
    return Text::tr("Image Size: %1 × %2 px")
        .arg(ImageUnits::singleText(m_width / tpp.x), ImageUnits::singleText(m_height / tpp.y));
}

QString ImageViewerModel::sizeMessage(Unit unit) const
{
    const ImageUnits::Tpp tpp = m_host.tpp();
    double across = 1;
    double down = 1;
    // A length of 12000 reads as 800 pixels at 15 twips, 8.333333 inches or 211.6667 millimetres;
    // Twips keeps the divisors of 1.
    switch (unit) {
    case Unit::Pixels:
        across = tpp.x;
        down = tpp.y;
        break;
    case Unit::Inches:
        across = down = ImageUnits::TwipsPerInch;
        break;
    case Unit::Millimetres:
        across = down = ImageUnits::TwipsPerMillimetre;
        break;
    case Unit::Twips:
        break;
    }
    return Text::tr("Image Width: %1\nImage Height: %2")
        .arg(ImageUnits::singleText(m_width / across), ImageUnits::singleText(m_height / down));
}
