/*
 * Shows one picture and carries out on real widgets what ImageViewerModel decides. Mouse positions
 * are converted from pixels to twips and handed to the model, and frame resizes make it run its
 * resize rule. The model answers through the ImageViewerHost overrides, which size the outer
 * frame, place the picture area and refresh the size bar. Files are decoded through PictureLoader,
 * whose callback shows the result, and sync() then brings menus, bars and cursors in line. Frame
 * resizes reach the model only after load() has set m_loaded.
 */
#include "imageviewer/ui/frmImageMain.h"

#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/ui/ImageArea.h"
#include "imageviewer/ui/modImageMain.h"
#include "platform/IconProvider.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

// Kept outside any namespace because Q_INIT_RESOURCE does not work inside one. It has to run
// before the constructor reads the placeholder from the resources.
static void initImageViewerResources()
{
    Q_INIT_RESOURCE(imageviewer);
}

namespace {

using WindowState = ImageViewerHost::WindowState;

int toPixels(double twips, double tpp)
{
    // Widgets cannot be larger than this; a picture zoomed past it is cut at the edge.
    constexpr double Largest = 16000000;
    return int(std::clamp(std::floor(twips / tpp + 0.5), -Largest, Largest));
}

} // namespace

// The model receives this window as its host while the window is still being built. areaChanged()
// and sizeBarTextsChanged() use the picture area and the labels without a null test, so the first
// picture is set only at the end, once the widgets exist.
frmImageMain::frmImageMain(QWidget* parent) : QWidget(parent), m_model(modImageMain::state(), *this)
{
    initImageViewerResources();
    setObjectName(QStringLiteral("frmImageMain"));
    setWindowTitle(tr("Nubo ImageViewer"));
    setWindowIcon(IconProvider::themed(QStringLiteral("image-x-generic")));
    // The window takes the focus when it is activated, so its own shortcuts win over the frame's.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The client area: the picture area lies under the toolbar and the size bar, as the window's
    // geometry rules expect.
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("ImageClient"));
    m_canvas->setAutoFillBackground(true);
    QPalette palette = m_canvas->palette();
    palette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    m_canvas->setPalette(palette);
    // The bars are in no layout, so the filter watches the canvas and calls layoutBars() on each
    // resize.
    m_canvas->installEventFilter(this);
    layout->addWidget(m_canvas, 1);

    Image1 = new ImageArea(m_canvas);
    connect(Image1, &ImageArea::pressed, this, &frmImageMain::areaPressed);
    connect(Image1, &ImageArea::moved, this, &frmImageMain::areaMoved);
    connect(Image1, &ImageArea::released, this, [this] { m_model.mouseReleased(); });
    connect(Image1, &ImageArea::clicked, this, &frmImageMain::areaClicked);

    buildMenus();
    buildToolBar();
    buildSizeBar();

    m_busy = new QWidget(m_canvas);
    m_busy->setObjectName(QStringLiteral("busyIndicator"));
    m_busy->setAutoFillBackground(true);
    auto* busyLayout = new QVBoxLayout(m_busy);
    auto* busyText = new QLabel(tr("Opening the picture…"), m_busy);
    auto* busyBar = new QProgressBar(m_busy);
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    busyBar->setAccessibleName(busyText->text());
    busyLayout->addWidget(busyText);
    busyLayout->addWidget(busyBar);
    m_busy->hide();
    m_busyDelay = new QTimer(this);
    m_busyDelay->setSingleShot(true);
    m_busyDelay->setInterval(150); // quick decodes should not flash the indicator
    connect(m_busyDelay, &QTimer::timeout, this, [this] { showBusy(true); });

    // A control of the window that takes the focus (the zoom list) would keep the viewer's keys for
    // itself; the window sees them first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Installing the same filter again only moves it to the front, so repeated focus changes
        // do not make a key act twice. isAncestorOf() stops at window boundaries, which leaves the
        // fields of separate dialogs alone.
        if (now && now != this && isAncestorOf(now))
            now->installEventFilter(this);
    });

    m_loader = new PictureLoader(this);
    // Busy starts the delay, not the indicator. A decode of 100 ms stops the timer before it
    // fires; one of 400 ms shows the indicator for about the last 250 ms.
    connect(m_loader, &PictureLoader::busyChanged, this, [this](bool busy) {
        if (busy) {
            m_busyDelay->start();
        } else {
            m_busyDelay->stop();
            showBusy(false);
        }
    });

    // Set without showPicture(), so m_pictureFile stays empty, and PictureLoaded is not set
    // either; areaClicked() tests that flag before it offers the open dialog.
    Picture placeholder = Picture::still(QImage(QStringLiteral(":/imageviewer/placeholder.jpg")));
    Image1->setPicture(placeholder);
    m_model.setPicture(placeholder.size());
    m_model.setStretch(false);
    sync();
}

frmImageMain::~frmImageMain()
{
    // The frame is not owned here and may still be alive, so it must stop sending its events to
    // this object.
    if (m_watchedFrame)
        m_watchedFrame->removeEventFilter(this);
}

void frmImageMain::load()
{
    // Set before the model's own load step, so a frame resize caused by that step already runs the
    // resize rule.
    m_loaded = true;
    ImageViewerState& state = m_model.state();
    m_model.load();
    const QString line = modImageMain::commandLine();
    if (!line.isEmpty()) {
        QString path = line;
        // Takes off one pair of quotes: the 12 characters of "C:\a b.jpg" with its quotes become
        // the 10 between them. The size test keeps a lone quote, which both starts and ends with
        // one, from counting as a pair.
        if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
            path = path.mid(1, path.size() - 2);
        dlgCD.fileName = path; // the open dialog starts there
        // The path is captured by value because the callback may run after load() has returned. A
        // failure leaves before showPicture(), so the picture on show and currentFile() stay as
        // they were, although dlgCD already names the file.
        startLoad(path, [this, path](Result<Picture> picture) {
            if (!picture) {
                if (picture.error().is(AppError::Domain::Application, ImageErrors::InvalidPicture))
                    ui().message(this, tr("Invalid Picture"), UiServices::Buttons::Ok, UiServices::Icon::Exclamation,
                                 tr("Error"));
                else if (picture.error().is(AppError::Domain::Application, ImageErrors::OutOfMemory))
                    modImageMain::ReportImageError(picture.error(), this);
                return; // the other failures of the load pass unreported
            }
            showPicture(*picture, path);
            m_model.setStretch(false);
            m_model.state().PictureLoaded = true;
            m_model.state().Dragging = false;
            m_model.moveArea(0, 0);
            // The older design loaded before its first resize; that resize fitted the window to the picture.
            m_model.resizeRule();
            sync();
        });
    }
    state.Dragging = false;
    m_model.moveArea(0, 0);
    sync();
}

bool frmImageMain::loading() const
{
    return m_loader->busy();
}

void frmImageMain::CenterImage()
{
    m_model.CenterImage();
}

void frmImageMain::FitWindowtoImage()
{
    m_model.FitWindowtoImage();
}

// ---- the window the model lays out -------------------------------------------------------------

QWidget* frmImageMain::frame() const
{
    // In the main window the MDI frame is the window to measure and resize. Otherwise window()
    // gives the top-level window, which may be this widget itself, so the result is never null.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return window();
}

ImageUnits::Tpp frmImageMain::tpp() const
{
    // Looked up on each call, so the conversion follows the window to a screen with another
    // resolution.
    return ImageUnits::screenTpp(frame()->screen());
}

QSizeF frmImageMain::screenSize() const
{
    const QScreen* screen = frame()->screen();
    // Without a screen 1024 by 768 pixels are assumed, which at 15 twips per pixel makes 15360 by
    // 11520 twips.
    const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
    const ImageUnits::Tpp t = tpp();
    return {pixels.width() * t.x, pixels.height() * t.y};
}

QSizeF frmImageMain::windowSize() const
{
    const QWidget* outer = frame();
    // For a top-level window size() leaves out the title bar and borders, so frameGeometry() is
    // needed. An MDI frame draws its own inside its size().
    const QSize pixels = outer->isWindow() ? outer->frameGeometry().size() : outer->size();
    const ImageUnits::Tpp t = tpp();
    return {pixels.width() * t.x, pixels.height() * t.y};
}

WindowState frmImageMain::windowState() const
{
    const QWidget* outer = frame();
    // Tested first because a window minimized from the maximized state can carry both flags.
    if (outer->isMinimized())
        return WindowState::Minimized;
    if (outer->isMaximized())
        return WindowState::Maximized;
    return WindowState::Normal;
}

void frmImageMain::setWindowState(WindowState state)
{
    QWidget* outer = frame();
    switch (state) {
    case WindowState::Normal:
        // showNormal() would also make a hidden window visible, so a window already in the normal
        // state is left alone.
        if (outer->isMinimized() || outer->isMaximized())
            outer->showNormal();
        break;
    case WindowState::Minimized:
        outer->showMinimized();
        break;
    case WindowState::Maximized:
        if (!outer->isMaximized())
            outer->showMaximized();
        break;
    }
}

bool frmImageMain::setFramePixels(int width, int height)
{
    // A minimized or maximized window keeps its size, and false tells the caller that nothing was
    // changed.
    if (windowState() != WindowState::Normal)
        return false;
    QWidget* outer = frame();
    if (outer->isWindow()) {
        // resize() takes the size without decorations, so they are subtracted. With a frame of 816
        // by 639 around 800 by 600, a requested width of 616 resizes the inside to 600.
        const QSize extra = outer->frameGeometry().size() - outer->size();
        outer->resize(qMax(1, width - extra.width()), qMax(1, height - extra.height()));
    } else {
        outer->resize(qMax(1, width), qMax(1, height));
        // A window grown past the main window's edge moves back into view where it fits.
        if (const QWidget* room = outer->parentWidget()) {
            const QRect g = outer->geometry();
            // In a room 1000 wide, a frame 400 wide at x 700 has its right edge at 1099 and moves
            // to 600. One wider than the room goes to 0, so its left edge stays reachable.
            const QPoint inside(g.right() >= room->width() ? qMax(0, room->width() - g.width()) : g.x(),
                                g.bottom() >= room->height() ? qMax(0, room->height() - g.height()) : g.y());
            if (inside != g.topLeft())
                outer->move(inside);
        }
    }
    return true;
}

bool frmImageMain::setWindowWidth(double twips)
{
    const QWidget* outer = frame();
    // The height is measured the way setFramePixels() expects it, decorations included for a
    // top-level window, so changing the width leaves it as it was.
    const int height = outer->isWindow() ? outer->frameGeometry().height() : outer->height();
    return setFramePixels(toPixels(twips, tpp().x), height);
}

bool frmImageMain::setWindowHeight(double twips)
{
    const QWidget* outer = frame();
    const int width = outer->isWindow() ? outer->frameGeometry().width() : outer->width();
    return setFramePixels(width, toPixels(twips, tpp().y));
}

void frmImageMain::areaChanged()
{
    const ImageUnits::Tpp t = tpp();
    const int left = toPixels(m_model.left(), t.x);
    const int top = toPixels(m_model.top(), t.y);
    // Both edges are rounded, not the width, so the area ends on the pixel its far edge falls on.
    // At 15 twips per pixel, left 7 and width 22 give edges 0 and 2, hence 2 pixels, where the
    // width alone would round to 1.
    const int right = toPixels(double(m_model.left()) + m_model.width(), t.x);
    const int bottom = toPixels(double(m_model.top()) + m_model.height(), t.y);
    Image1->setGeometry(left, top, qMax(0, right - left), qMax(0, bottom - top));
    Image1->setStretch(m_model.stretch());
}

std::optional<ImageViewerHost::Frame> frmImageMain::pictureFrame() const
{
    // Measured only once the frame has laid this window out; before that the older allowances serve.
    const QWidget* outer = frame();
    if (!outer->isVisible() || outer == this)
        return std::nullopt;
    const QSize outerSize = outer->isWindow() ? outer->frameGeometry().size() : outer->size();
    // What the frame adds around this widget. It can be negative while the two sizes are out of
    // step, and then no measurement is given.
    const QSize border = outerSize - size();
    if (border.width() < 0 || border.height() < 0)
        return std::nullopt;
    const int toolbar = m_model.toolbarVisible() ? tbToolbar->sizeHint().height() : 0;
    // The same 300 twips as in layoutBars(); the two must agree or the picture's allowance will
    // not match the bar on screen.
    const int sizeBar = m_model.sizeBarVisible() ? toPixels(300, tpp().y) : 0;
    const ImageUnits::Tpp t = tpp();
    // With a border of 16 by 39 pixels, a toolbar of 30 and a size bar of 20, at 15 twips per
    // pixel, this gives 240, 1335 and 450. The toolbar counts in the height and is also passed
    // alone.
    return Frame{border.width() * t.x, (border.height() + toolbar + sizeBar) * t.y, toolbar * t.y};
}

void frmImageMain::setCurrentFile(const QString& path)
{
    m_pictureFile = path;
    // The text is reset here because sizeBarTextsChanged() leaves it alone when there is no file.
    if (path.isEmpty())
        lblFileSize->setText(tr("File Size: 0 KB"));
}

void frmImageMain::sizeBarTextsChanged()
{
    if (!currentFile().isEmpty())
        lblFileSize->setText(modImageMain::GetFileSize(currentFile(), this));
    lblImageSize->setText(m_model.imageSizeText());
    lblImageSize->adjustSize();
    lblFileSize->adjustSize();
    // Placed after both labels have their new size, since the position depends on the first one's
    // width. right() is the last pixel inside, hence the 1: a label from 0 to 99 and a gap of 240
    // twips, 16 pixels, put this one at 116.
    lblFileSize->move(lblImageSize->geometry().right() + 1 + toPixels(240, tpp().x), lblFileSize->y());
}

// ---- events ------------------------------------------------------------------------------------

bool frmImageMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // Inside the main window the outer window is the frame the MDI area puts around us.
        if (m_watchedFrame)
            m_watchedFrame->removeEventFilter(this);
        // Null when the parent is not an MDI frame. The window then answers its own resize events
        // below, so the resize rule is fed by one route or the other, not both.
        m_watchedFrame = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (m_watchedFrame)
            m_watchedFrame->installEventFilter(this);
        break;
    case QEvent::ShortcutOverride:
        // The main window has the same keys for its own commands; inside the viewer they are ours.
        if (actionForKey(static_cast<QKeyEvent*>(event))) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // firing the main window's shortcut; keyPressEvent() or eventFilter() then triggers
            // the action.
            event->accept();
            return true;
        }
        break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (!m_watchedFrame && isWindow() && m_loaded)
            m_model.resizeRule();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void frmImageMain::keyPressEvent(QKeyEvent* event)
{
    if (QAction* action = actionForKey(event)) {
        action->trigger();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Disabled actions and those without a shortcut never match. The hash has no fixed order, so
// enabled actions must not share a shortcut, or either might be found.
QAction* frmImageMain::actionForKey(const QKeyEvent* event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (QAction* action : m_actions)
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed)
            return action;
    return nullptr;
}

// Watches the MDI frame, the canvas, and controls of this window that have had the focus. Frame
// and canvas events are only observed and travel on; true is returned just for a key that was
// handled, which keeps the control from seeing it.
bool frmImageMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedFrame && m_loaded &&
        (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
        // The platform resizes the client area after the frame; the rule wants both in step.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_watchedFrame); sub && sub->layout())
            sub->layout()->activate();
        m_model.resizeRule();
        sync();
    } else if (watched == m_canvas && event->type() == QEvent::Resize) {
        layoutBars();
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
               isAncestorOf(static_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QAction* action = actionForKey(key)) {
            action->trigger();
            return true;
        }
        // Reached only when no action claims the key. Enter applies the entry that is already
        // current, without a change of selection.
        if (watched == Combo1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            run([this] { m_model.zoomSelected(Combo1->currentIndex()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmImageMain::layoutBars()
{
    const int width = m_canvas->width();
    tbToolbar->setGeometry(0, 0, width, tbToolbar->sizeHint().height());
    // On a canvas 600 pixels high at 15 twips per pixel the bar is 20 high and starts at 580.
    const int barHeight = toPixels(300, tpp().y);
    Picture1->setGeometry(0, m_canvas->height() - barHeight, width, barHeight);
    m_busy->adjustSize();
    m_busy->move((width - m_busy->width()) / 2, (m_canvas->height() - m_busy->height()) / 2);
}

void frmImageMain::showBusy(bool busy)
{
    m_busy->setVisible(busy);
    if (busy) {
        // The indicator is sized and centred now, then raised above its siblings, the picture and
        // the bars.
        layoutBars();
        m_busy->raise();
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        sync();
    }
}

void frmImageMain::sync()
{
    const ImageViewerState& state = m_model.state();
    // The five names must be in m_actions before the first call, because value() returns null for
    // a missing one. setChecked() does not emit triggered(), so a command bound to that signal is
    // not run again from here.
    m_actions.value(QStringLiteral("mnuViewToolbar"))->setChecked(m_model.toolbarVisible());
    m_actions.value(QStringLiteral("mnuSizeToolbar"))->setChecked(m_model.sizeBarVisible());
    m_actions.value(QStringLiteral("mnuPan"))->setChecked(state.PanMode);
    m_actions.value(QStringLiteral("mnuFitWindow"))->setChecked(m_model.fitToWindowChecked());
    m_actions.value(QStringLiteral("mnuExifOrientation"))->setChecked(modImageMain::autoOrient());
    tbToolbar->setVisible(m_model.toolbarVisible());
    Picture1->setVisible(m_model.sizeBarVisible());
    if (!state.PanMode) {
        Image1->unsetCursor();
        // While a decode is running the window keeps its busy cursor.
        if (!loading())
            unsetCursor();
    }
    // The picture area shares the canvas with the bars and must stay beneath them, or a large
    // picture would cover them.
    Image1->lower();
}

void frmImageMain::run(const std::function<void()>& command)
{
    command();
    sync();
}

// ---- the mouse on the picture area -------------------------------------------------------------

void frmImageMain::areaPressed(QPoint position)
{
    const ImageUnits::Tpp t = tpp();
    m_model.mousePressed(position.x() * t.x, position.y() * t.y);
    // The model decides whether the press starts a drag. The hand is set on the window as well, so
    // it also shows beside the picture; sync() clears both once pan mode is off.
    if (m_model.state().Dragging) {
        Image1->setCursor(Qt::OpenHandCursor);
        setCursor(Qt::OpenHandCursor);
    }
}

void frmImageMain::areaMoved(QPoint position, bool leftButton)
{
    const ImageUnits::Tpp t = tpp();
    m_model.mouseMoved(position.x() * t.x, position.y() * t.y, leftButton);
}

void frmImageMain::areaClicked()
{
    // A click stands for the Open command only while no picture is loaded; in pan mode it is left
    // to dragging.
    if (!m_model.state().PanMode && !m_model.state().PictureLoaded)
        Open();
}

// ---- pictures ----------------------------------------------------------------------------------

void frmImageMain::startLoad(const QString& path, std::function<void(Result<Picture>)> done)
{
    PictureDecoder::Options options;
    // Read at each start, so a changed orientation setting takes effect with the next load.
    options.autoOrient = modImageMain::autoOrient();
    m_loader->load(path, options, std::move(done));
}

void frmImageMain::showPicture(const Picture& picture, const QString& file)
{
    // The area draws the picture while the model lays it out from its size alone, so both must be
    // given the same one. Stretch, PictureLoaded and sync() are left to the caller, as the
    // callback in load() shows.
    Image1->setPicture(picture);
    m_model.setPicture(picture.size());
    setCurrentFile(file);
}
