// The viewer's menus, toolbar and size bar, built from the tables of its design.
#include "imageviewer/ui/ImageArea.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/modImageMain.h"
#include "platform/IconProvider.h"
#include "shell/ToolHost.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

using Unit = ImageViewerModel::Unit;

// Builds the viewer's menus, toolbar and size bar and routes what the user picks into the viewer's
// own methods or its model. Each entry made by addCommand is stored in m_actions under its object
// name, and that map links the parts: the check marks are set through it, and each toolbar button
// finds there the entry it triggers. The menus therefore have to be built before the toolbar. Menu
// commands and zoom choices go through run(), and a button gets there by triggering its entry.
QAction* frmImageMain::addCommand(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut,
                                  std::function<void()> command)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        // The keys reach the viewer through its own key handling (see event()).
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The lambda keeps its own copy of the command, so the caller's callable may go out of scope.
    // With the viewer as context object, Qt drops the connection when the viewer is destroyed.
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
    // Names must be unique: a second entry with the same name would replace the first here, and
    // lookups would then reach only the later one.
    m_actions.insert(name, action);
    return action;
}

// Top-level menus are collected in `bar` as they are created and handed over in one go at the end,
// so the order of the statements here is the order of the menu bar.
void frmImageMain::buildMenus()
{
    QList<QAction*> bar;
    // Without a parent the menu belongs to the viewer and goes on the bar; with one it becomes a
    // submenu of that parent and stays off the bar.
    auto menu = [this, &bar](const QString& name, const QString& caption, QMenu* parent = nullptr) {
        QMenu* m = parent ? parent->addMenu(caption) : new QMenu(caption, this);
        if (!parent)
            bar.append(m->menuAction());
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };
    // Call this only after addCommand has stored the name: an unknown name yields a null action,
    // which the next lines would dereference. Setting the mark emits toggled but not triggered, so
    // the starting state runs no command.
    auto checkable = [this](const QString& name, bool checked = false) {
        QAction* action = m_actions.value(name);
        action->setCheckable(true);
        action->setChecked(checked);
    };

    QMenu* file = menu(QStringLiteral("mnuFile"), tr("&File"));
    addCommand(file, QStringLiteral("mnuOpen"), tr("&Open…"), QStringLiteral("Ctrl+O"), [this] { Open(); });
    addCommand(file, QStringLiteral("mnuSaveAs"), tr("&Save As…"), QStringLiteral("Ctrl+S"), [this] { SaveAs(); });
    addCommand(file, QStringLiteral("mnuProperties"), tr("Proper&ties"), QStringLiteral("F12"),
               [this] { Properties(); });
    addCommand(file, QStringLiteral("mnuPrint"), tr("&Print…"), QStringLiteral("Ctrl+P"), [this] { Print(); });
    addCommand(file, QStringLiteral("mnuCloseImage"), tr("&Close Nubo-Image"), QStringLiteral("Ctrl+Q"),
               [this] { ToolHost::closeFrame(this); });
    file->addSeparator();
    // The host is looked up when the entry is chosen, not while the menu is built, and without a
    // host the entry does nothing. Only the pointer to the id is kept, so the id has to be a
    // string that lives as long as the menu.
    const auto mainCommand = [](const char* id) {
        return [id] {
            if (ToolHost* host = ToolHost::current())
                host->runCommand(QString::fromLatin1(id));
        };
    };
    addCommand(file, QStringLiteral("mnuNewDocument"), tr("New Nubo &Word Document"), {},
               mainCommand(ToolHost::NewDocumentCommand));
    addCommand(file, QStringLiteral("mnuExit"), tr("E&xit Velmora"), {}, mainCommand(ToolHost::ExitCommand));

    QMenu* edit = menu(QStringLiteral("mnuEdit"), tr("&Edit"));
    addCommand(edit, QStringLiteral("mnuCopy"), tr("&Copy"), QStringLiteral("Ctrl+C"), [this] { Copy(); });
    addCommand(edit, QStringLiteral("mnuPaste"), tr("&Paste"), QStringLiteral("Ctrl+V"), [this] { Paste(); });

    QMenu* view = menu(QStringLiteral("mnuView"), tr("&View"));
    addCommand(view, QStringLiteral("mnuViewToolbar"), tr("&Toolbar"), {}, [this] { m_model.toggleToolbar(); });
    checkable(QStringLiteral("mnuViewToolbar"), true);
    addCommand(view, QStringLiteral("mnuSizeToolbar"), tr("&Size Toolbar"), {}, [this] { toggleSizeBar(); });
    checkable(QStringLiteral("mnuSizeToolbar"));
    addCommand(view, QStringLiteral("mnuPan"), tr("&Pan"), {}, [this] { m_model.togglePan(); });
    checkable(QStringLiteral("mnuPan"));
    QMenu* sizeIn = menu(QStringLiteral("mnuViewSize"), tr("&Size"), view);
    // QT_TR_NOOP only marks the captions for translation; the tr() call in the loop fetches the
    // translated text.
    const struct
    {
        const char* name;
        const char* caption;
        Unit unit;
    } units[] = {{"mnuSizePixels", QT_TR_NOOP("In Pixels…"), Unit::Pixels},
                 {"mnuSizeInches", QT_TR_NOOP("In Inches…"), Unit::Inches},
                 {"mnuSizeMillimetres", QT_TR_NOOP("In Millimetres…"), Unit::Millimetres},
                 {"mnuSizeTwips", QT_TR_NOOP("In Twips…"), Unit::Twips}};
    for (const auto& u : units) {
        // The unit is copied out because the lambda outlives this local table; capturing `u` by
        // reference would leave it dangling.
        const Unit unit = u.unit;
        addCommand(sizeIn, QString::fromLatin1(u.name), tr(u.caption), {}, [this, unit] { showSizeMessage(unit); });
    }
    view->addSeparator();
    addCommand(view, QStringLiteral("mnuExifOrientation"), tr("Turn by &EXIF Orientation"), {},
               [this] { toggleExifOrientation(); });
    checkable(QStringLiteral("mnuExifOrientation"), true);

    QMenu* size = menu(QStringLiteral("mnuSize"), tr("&Size"));
    addCommand(size, QStringLiteral("mnuZoomIn"), tr("Zoom &In"), QStringLiteral("Ctrl+Z"),
               [this] { m_model.zoomIn(); });
    addCommand(size, QStringLiteral("mnuZoomOut"), tr("Zoom &Out"), QStringLiteral("Ctrl+X"),
               [this] { m_model.zoomOut(); });
    addCommand(size, QStringLiteral("mnuOriginalSize"), tr("&Original Size"), QStringLiteral("Ctrl+N"),
               [this] { m_model.originalSize(); });
    addCommand(size, QStringLiteral("mnuFitScreen"), tr("Fit to Screen"), QStringLiteral("Ctrl+A"),
               [this] { m_model.fitToScreen(); });
    addCommand(size, QStringLiteral("mnuFitWindow"), tr("Fit to Window"), QStringLiteral("Ctrl+F"),
               [this] { m_model.fitToWindow(); });
    checkable(QStringLiteral("mnuFitWindow"));
    QMenu* page = menu(QStringLiteral("mnuFitPage"), tr("Fit to Page"), size);
    addCommand(page, QStringLiteral("mnuFitPageLandscape"), tr("Landscape"), {}, [this] { m_model.fitToPage(true); });
    addCommand(page, QStringLiteral("mnuFitPagePortrait"), tr("Portrait"), {}, [this] { m_model.fitToPage(false); });
    QMenu* split = menu(QStringLiteral("mnuSplit"), tr("&Split"), size);
    addCommand(split, QStringLiteral("mnuSplitHeight"), tr("&Height"), QStringLiteral("Ctrl+T"),
               [this] { m_model.splitHeight(); });
    addCommand(split, QStringLiteral("mnuSplitWidth"), tr("&Width"), QStringLiteral("Ctrl+Y"),
               [this] { m_model.splitWidth(); });
    QMenu* twice = menu(QStringLiteral("mnuDouble"), tr("&Double"), size);
    addCommand(twice, QStringLiteral("mnuDoubleHeight"), tr("&Height"), QStringLiteral("Ctrl+H"),
               [this] { m_model.doubleHeight(); });
    addCommand(twice, QStringLiteral("mnuDoubleWidth"), tr("&Width"), QStringLiteral("Ctrl+W"),
               [this] { m_model.doubleWidth(); });
    QMenu* ratio = menu(QStringLiteral("mnuRatio"), tr("&Ratio"), size);
    // Each pair gives both caption and name: 16 and 10 become "16:10" and "mnuRatio16x10".
    const QList<QPair<int, int>> ratios = {{1, 1}, {4, 3}, {5, 4}, {14, 9}, {16, 9}, {16, 10}};
    for (const auto& [w, h] : ratios) {
        const QString caption = QString::number(w) + u':' + QString::number(h);
        // The captures are written `w = w` because C++17 does not let a lambda capture a
        // structured binding directly.
        addCommand(ratio, QStringLiteral("mnuRatio") + QString::number(w) + u'x' + QString::number(h), caption, {},
                   [this, w = w, h = h] { makeRatio(w, h); });
    }
    // This local menu hides the method of the same name, which is why the lambdas below have to
    // say this->square. "Median" takes the other route, makeSquare, which can report an error as
    // well as an image that is already square.
    QMenu* square = menu(QStringLiteral("mnuSquare"), tr("Make Square from"), size);
    addCommand(square, QStringLiteral("mnuSquareWidth"), tr("Width"), {}, [this] { this->square(true); });
    addCommand(square, QStringLiteral("mnuSquareHeight"), tr("Height"), {}, [this] { this->square(false); });
    addCommand(square, QStringLiteral("mnuSquareMedian"), tr("Median"), {}, [this] { makeSquare(); });
    addCommand(size, QStringLiteral("mnuScale"), tr("Scale…"), QStringLiteral("Ctrl+L"), [this] { Scale(); });

    // About is a plain action on the bar instead of a menu. It is not made by addCommand, so it is
    // missing from m_actions and its command does not pass through run().
    auto* about = new QAction(tr("&About"), this);
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { About(); });
    bar.append(about);

    ToolHost::fillWindowMenuOf(menu(QStringLiteral("mnuWindow"), tr("&Window")));
    // Hand the list over last, when it already holds every top-level entry.
    ToolHost::setMenus(this, bar);
}

// Turns the table into buttons that hold no command of their own: each one triggers the menu entry
// named in its last column. If that name is not in m_actions, Qt refuses the connection with a
// warning and the button does nothing.
void frmImageMain::buildToolBar()
{
    tbToolbar = new QToolBar(m_canvas);
    tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    tbToolbar->setIconSize(QSize(16, 16));
    // The bar lies on the canvas as a child widget, so it paints its own background to cover what
    // is beneath it.
    tbToolbar->setAutoFillBackground(true);
    const struct
    {
        const char* key;
        const char* tooltip; // the key, as the design shows it
        const char* icon;
        const char* command; // the menu entry it runs
    } buttons[] = {{"Open", QT_TR_NOOP("Open"), "document-open", "mnuOpen"},
                   {"Save", QT_TR_NOOP("Save"), "document-save-as", "mnuSaveAs"},
                   {"Properties", QT_TR_NOOP("Properties"), "document-properties", "mnuProperties"},
                   {"Print", QT_TR_NOOP("Print"), "document-print", "mnuPrint"},
                   {nullptr, nullptr, nullptr, nullptr},
                   {"Copy", QT_TR_NOOP("Copy"), "edit-copy", "mnuCopy"},
                   {"Paste", QT_TR_NOOP("Paste"), "edit-paste", "mnuPaste"},
                   {nullptr, nullptr, nullptr, nullptr},
                   {"Zoom In", QT_TR_NOOP("Zoom In"), "zoom-in", "mnuZoomIn"},
                   {"Zoom Out", QT_TR_NOOP("Zoom Out"), "zoom-out", "mnuZoomOut"},
                   {"Normal", QT_TR_NOOP("Normal"), "zoom-original", "mnuOriginalSize"},
                   {"ScaletoForm", QT_TR_NOOP("ScaletoForm"), "zoom-fit-best", "mnuFitWindow"},
                   {"Scale", QT_TR_NOOP("Scale"), "view-fullscreen", "mnuScale"},
                   {"SizeInPixels", QT_TR_NOOP("SizeInPixels"), "dialog-information", "mnuSizePixels"}};
    for (const auto& b : buttons) {
        // A row of null pointers stands for a separator; it must be caught before the key is used.
        if (!b.key) {
            tbToolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction* button = tbToolbar->addAction(IconProvider::themed(QString::fromLatin1(b.icon)), tr(b.tooltip));
        button->setObjectName(key);
        button->setProperty("key", key);
        button->setToolTip(tr(b.tooltip));
        QAction* entry = m_actions.value(QString::fromLatin1(b.command));
        // "ScaletoForm" toggles the menu entry's check mark like the entry itself.
        connect(button, &QAction::triggered, entry, &QAction::trigger);
    }
}

// Places the widgets by hand from left to right. Each position is worked out from the widget
// before it, so a widget needs its final size and place before the next one is moved.
void frmImageMain::buildSizeBar()
{
    Picture1 = new QWidget(m_canvas);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(tr("Zoom"));
    Combo1->addItems({QStringLiteral("25"), QStringLiteral("50")});
    // The model is given the index, not the number, so the order matters: 25 is 0, 50 is 1, 100 is
    // 2, 300 is 4 and 1800 is 19.
    for (int percent = 100; percent <= 1800; percent += 100)
        Combo1->addItem(QString::number(percent));
    // Adding entries to an empty list selects the first one. Clearing that leaves the index at -1,
    // which openPicture takes to mean that no zoom has been chosen.
    Combo1->setCurrentIndex(-1);
    Combo1->installEventFilter(this);
    // Every choice counts, the same entry again included.
    connect(Combo1, &QComboBox::activated, this,
            [this](int index) { run([this, index] { m_model.zoomSelected(index); }); });
    m_percent = new QLabel(QStringLiteral("%"), Picture1);
    lblImageSize = new QLabel(tr("Image Size: 0 × 0 px"), Picture1);
    lblImageSize->setObjectName(QStringLiteral("lblImageSize"));
    lblFileSize = new QLabel(tr("File Size: 0 KB"), Picture1);
    lblFileSize->setObjectName(QStringLiteral("lblFileSize"));

    // 300 twips turned into pixels: at 15 twips per pixel the bar's row is 20 pixels high.
    const int height = qRound(300 / tpp().y);
    Combo1->setGeometry(2, 0, Combo1->sizeHint().width(), height);
    m_percent->adjustSize();
    // right() is the last pixel inside the list, so adding 3 leaves a gap of 2 pixels.
    m_percent->move(Combo1->geometry().right() + 3, (height - m_percent->height()) / 2);
    for (QLabel* label : {lblImageSize, lblFileSize}) {
        label->adjustSize();
        label->move(0, (height - label->height()) / 2);
    }
    // The vertical positions were set in the loop, so only x changes here. The file size label
    // comes second because it starts from the place the image size label has just been given.
    lblImageSize->move(m_percent->geometry().right() + 12, lblImageSize->y());
    lblFileSize->move(lblImageSize->geometry().right() + 1 + qRound(240 / tpp().x), lblFileSize->y());
    Picture1->hide();
}

// Runs when the bar goes away as well as when it appears, so the list returns to "100" each time
// and an earlier choice is not kept.
void frmImageMain::toggleSizeBar()
{
    m_model.toggleSizeBar();
    // Setting the index from code does not emit activated, the signal the list is connected to, so
    // the model has to be told separately.
    Combo1->setCurrentIndex(2);
    m_model.zoomSelected(2); // the selection event of "100", which the flag swallows
}
