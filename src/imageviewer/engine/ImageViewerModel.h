#pragma once

#include "imageviewer/engine/ImageUnits.h"
#include "platform/Result.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The state of the viewer that outlives its window: closing and reopening the viewer keeps these
// values (the load steps set some of them again). `PanMode` belongs to the whole image viewer.
struct ImageViewerState
{
    bool PictureLoaded = false;
    bool FitToWindowMode = false;
    bool Dragging = false;
    bool SkipZoomClick = false;
    qint32 ToolbarOffset = 0; // twips: 0, 300, 600 or −300
    qint32 DragStartX = 0;
    qint32 DragStartY = 0;
    qint32 DragX = 0;
    qint32 DragY = 0;
    qint16 MoveCount = 0;
    bool PanMode = false;
};

// What the model needs of the window it lays out. Sizes are twips; the window size is the outer
// size, title, menu and borders included.
class ImageViewerHost
{
public:
    enum class WindowState { Normal, Minimized, Maximized };

    // What the window takes of its outer size around the room for the picture, in twips: `width` and
    // `height` (frame, borders and the bars shown), and `top`, how far below the client area's top
    // the room starts (the toolbar's height when shown).
    struct Frame
    {
        double width = 0;
        double height = 0;
        double top = 0;
    };

    virtual ~ImageViewerHost() = default;
    virtual ImageUnits::Tpp tpp() const = 0;
    virtual QSizeF screenSize() const = 0;
    virtual QSizeF windowSize() const = 0;
    virtual WindowState windowState() const = 0;
    virtual void setWindowState(WindowState state) = 0;
    // A window reduced to an icon or maximised cannot be sized: false, and nothing changes.
    virtual bool setWindowWidth(double twips) = 0;
    virtual bool setWindowHeight(double twips) = 0;
    // The picture area moved, was sized or changed its Stretch flag.
    virtual void areaChanged() = 0;
    // The window's real frame; none: the model uses the older platform's allowances, whose frame and
    // bars were of fixed sizes.
    virtual std::optional<Frame> pictureFrame() const { return std::nullopt; }
    // The size bar's labels must show the area's size (and the current file's size).
    virtual void sizeBarTextsChanged() = 0;
};

// The picture area and the rules that place and size it and the window around it, in twips, as
// the viewer defines them. The window is a thin adapter: it forwards commands and events here and
// draws what the model says.
class ImageViewerModel
{
public:
    ImageViewerModel(ImageViewerState& state, ImageViewerHost& host);

    ImageViewerState& state() { return m_state; }
    const ImageViewerState& state() const { return m_state; }

    // The picture area (Image1).
    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    bool stretch() const { return m_stretch; }
    QSize naturalPixels() const { return m_natural; }
    void setArea(float left, float top, float width, float height);
    void moveArea(float left, float top);
    void setAreaWidth(float width);
    void setAreaHeight(float height);
    // Off: the area takes the picture's natural size. On: it keeps its size and the picture is scaled.
    void setStretch(bool on);
    // A new picture in the area (an empty size for none); with Stretch off the area takes its size.
    void setPicture(QSize naturalPixels);

    // Controls whose state the rules read.
    bool toolbarVisible() const { return m_toolbarVisible; }
    bool sizeBarVisible() const { return m_sizeBarVisible; }
    bool fitToWindowChecked() const { return m_fitChecked; }

    // Window rules.
    void load();
    void resizeRule();
    void CenterImage();
    void FitWindowtoImage();
    void UpdateSizeBar();

    // Commands.
    void zoomSelected(int index);
    void doubleHeight();
    void doubleWidth();
    void splitHeight();
    void splitWidth();
    void zoomIn();
    void zoomOut();
    void originalSize();
    void fitToScreen();
    void fitToWindow();
    void fitToPage(bool landscape);
    // Square from the width (or the height); false when the area is a square already.
    bool squareFrom(bool width);
    Result<bool> MakeSquare();
    Status MakeRatio(int w, int h);
    void togglePan();
    void setPanMode(bool on);
    void toggleToolbar();
    void toggleSizeBar();
    void pictureOpened(QSize naturalPixels);
    void picturePasted(QSize naturalPixels);
    // The scale dialog's Apply, sizes in twips; a size that could not be read stops it there (false).
    bool applyScale(std::optional<double> width, std::optional<double> height);

    // Panning by dragging, positions in twips relative to the area.
    void mousePressed(double x, double y);
    void mouseMoved(double x, double y, bool leftButton);
    void mouseReleased();

    // "Image Size: w × h px" with the area's size in pixels.
    QString imageSizeText() const;
    enum class Unit { Pixels, Inches, Millimetres, Twips };
    // "Image Width: …\nImage Height: …" in the unit.
    QString sizeMessage(Unit unit) const;

private:
    bool normal() const { return m_host.windowState() == ImageViewerHost::WindowState::Normal; }
    void changed() { m_host.areaChanged(); }

    ImageViewerState& m_state;
    ImageViewerHost& m_host;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    bool m_stretch = false;
    QSize m_natural;
    bool m_toolbarVisible = true;
    bool m_sizeBarVisible = false;
    bool m_fitChecked = false;
    bool m_inResize = false;
};
