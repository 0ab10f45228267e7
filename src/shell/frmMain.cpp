/*
 * Runs the main window: it builds menus, toolbar and status bar from the MainCommands tables,
 * holds documents and tools as MDI children, and places, lists and closes them. Menu entries and
 * most buttons carry a command id that runCommand() looks up in one map, so features can register
 * later through setCommand(), which also refreshes what is enabled. A half-second timer and child
 * activation keep menus and buttons in step with the current child. The document factory must be
 * set before load() for a first document to open.
 */
#include "shell/frmMain.h"

#include "platform/IconProvider.h"
#include "platform/SettingsStore.h"
#include "shell/ErrorBoxes.h"
#include "shell/MainCommands.h"
#include "shell/mMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

using namespace MainCommands;

QString str(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Returns the table row for a button key, or nullptr. Rows without a key are passed over.
const ToolbarButton* buttonSpec(const QString& key)
{
    for (const ToolbarButton& b : toolbarButtons()) {
        if (b.key && str(b.key) == key)
            return &b;
    }
    return nullptr;
}

} // namespace

// Menus, toolbar and status bar are built before the window's own commands are installed, because
// each setCommand() goes through the existing entries and buttons to enable them.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    initShellResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Quennix - Velmora"));
    setWindowIcon(IconProvider::themed(QStringLiteral("accessories-text-editor")));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIForm"));
    m_mdiArea->setBackground(QColor(0x71, 0x71, 0x71));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    buildMenus();
    buildToolBar();
    buildStatusBar();
    installOwnCommands();

    // The menu bar's access keys come before a control's: a tool window's button may use the same
    // letter as its File menu, and Alt+F must still open the menu.
    qApp->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &frmMain::onTimer);
    m_timer->start();
    // A newly active window shows its buttons at once; the timer catches whatever else changes them.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // Closing children during exit changes the active window; menus and buttons are then no
        // longer worth updating.
        if (m_exiting)
            return;
        showMenusOfActiveChild();
        if (sub)
            onTimer();
    });
}

frmMain::~frmMain()
{
    // Children that go down with the frame must not call back into a half-destroyed window, so they
    // are deleted here, while this is still a whole frmMain, not later by QWidget's destructor.
    m_exiting = true;
    disconnect(m_mdiArea, nullptr, this, nullptr);
    m_timer->stop();
    // The list is a copy, so deleting the windows does not disturb the loop as the area drops
    // them.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    qDeleteAll(windows);
}

// Restores the stored place, then opens the first document. All four values are read before the
// window is moved, so a value that is not a number returns error 13 with the window untouched and
// no document opened.
Status frmMain::load()
{
    mMain::DiallerMode = QStringLiteral("Setup");

    struct Stored
    {
        const char* key;
        const char* fallback;
        float value = 0;
    } position[] = {{"MainLeft", "1000"}, {"MainTop", "1000"}, {"MainWidth", "13200"}, {"MainHeight", "9000"}};
    for (Stored& p : position) {
        const QString text =
            SettingsStore::get(mMain::AppName, QStringLiteral("Settings"), str(p.key), str(p.fallback));
        bool ok = false;
        p.value = text.trimmed().toFloat(&ok);
        if (!ok)
            return AppError::application(13, errorSource(u"frmMain"), tr("Type mismatch"));
    }
    // Positions are stored in twips. At 15 twips per pixel the fallbacks give a window of 880 x
    // 600 pixels at (67, 67), as 1000 / 15 = 66.7 is rounded.
    const double tpp = twipsPerPixel();
    move(qRound(position[0].value / tpp), qRound(position[1].value / tpp));
    resize(qRound(position[2].value / tpp), qRound(position[3].value / tpp));

    setDocumentButtonsEnabled(false);
    LoadNewDoc();
    return {};
}

// Turns the menu table into menus, and records each entry under its id in m_menuActions, and each
// menu and submenu also in m_menus. Those maps are what menuAction(), refreshCommandStates() and
// checkForDocument() work from.
void frmMain::buildMenus()
{
    for (const Menu& menuSpec : menus()) {
        QMenu* menu = menuBar()->addMenu(tr(menuSpec.caption));
        menu->setObjectName(str(menuSpec.id));
        menu->menuAction()->setObjectName(str(menuSpec.id));
        m_menus.insert(menu->objectName(), menu);
        m_menuActions.insert(menu->objectName(), menu->menuAction());
        if (menuSpec.flags & DocumentMenu)
            menu->menuAction()->setProperty("documentMenu", true);

        for (const MenuEntry& entry : menuSpec.entries) {
            const QString id = str(entry.id);
            // The parent is looked up among the menus made so far, so in the table a submenu's own
            // row must come before the rows that name it as parent.
            QMenu* owner = entry.parent ? m_menus.value(str(entry.parent)) : menu;
            QAction* action = nullptr;
            if (str(entry.caption) == u"-") {
                action = owner->addSeparator();
            } else if (entry.parent == nullptr && [&] {
                           // An entry becomes a submenu when another row of the same menu names it
                           // as parent. Rows that have a parent themselves are not tested, so
                           // submenus go one level deep.
                           for (const MenuEntry& e : menuSpec.entries)
                               if (e.parent && str(e.parent) == id)
                                   return true;
                           return false;
                       }()) {
                QMenu* sub = owner->addMenu(tr(entry.caption));
                sub->setObjectName(id);
                m_menus.insert(id, sub);
                action = sub->menuAction();
            } else {
                action = owner->addAction(tr(entry.caption));
                // The id is captured instead of the command, so the entry runs whatever is
                // registered when it is chosen.
                connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
            }
            action->setObjectName(id);
            if (entry.shortcut)
                action->setShortcut(QKeySequence(str(entry.shortcut)));
            if (entry.icon)
                action->setIcon(IconProvider::themed(str(entry.icon)));
            if (entry.flags & Checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (entry.flags & Hidden)
                action->setVisible(false);
            if (entry.flags & Disabled)
                action->setEnabled(false);
            // Kept on the action because refreshCommandStates() must leave entries flagged
            // Disabled alone.
            action->setProperty("flags", entry.flags);
            if (entry.flags & DocumentMenu)
                action->setProperty("documentMenu", true);
            m_menuActions.insert(id, action);
        }
    }
    m_windowMenu = m_menus.value(QStringLiteral("mnuWindow"));
    listWindowsWhenShown(m_windowMenu);
    // Remembers the frame's own menus so that showMenusOfActiveChild() can put them back after a
    // tool's menus.
    m_frameMenus = menuBar()->actions();
}

void frmMain::listWindowsWhenShown(QMenu* menu)
{
    // Shared with the lambda so that one opening can remove what the previous one added, leaving
    // the menu's fixed entries in place.
    auto listed = std::make_shared<QList<QPointer<QAction>>>();
    connect(menu, &QMenu::aboutToShow, menu, [this, menu, listed] {
        for (const QPointer<QAction>& action : std::as_const(*listed)) {
            if (action) {
                menu->removeAction(action);
                // removeAction() takes the entry out of the menu but does not delete it, so
                // without this line old entries would pile up with every opening.
                action->deleteLater();
            }
        }
        listed->clear();
        for (QAction* action : appendWindowList(menu))
            listed->append(action);
    });
}

void frmMain::fillWindowMenu(QMenu* menu)
{
    // The tools' menus give Arrange Icons another access key than the frame's own Window menu.
    const std::pair<const char*, QString> entries[] = {{"mnuWindowCascade", tr("&Cascade")},
                                                       {"mnuWindowTileHorizontal", tr("Tile &Horizontal")},
                                                       {"mnuWindowTileVertical", tr("Tile &Vertical")},
                                                       {"mnuWindowArrangeIcons", tr("Arrange &Icons")}};
    for (const auto& [id, caption] : entries)
        addCommandEntry(menu, caption, id)->setObjectName(str(id));
    listWindowsWhenShown(menu);
}

// Puts the current child's own menus in the bar, or the frame's menus when it has none or there is
// no child.
void frmMain::showMenusOfActiveChild()
{
    // The current child, not the active one: a dialog that takes the focus leaves the tool's menus up.
    const QList<QAction*> tool = ToolHost::menusOf(activeChild());
    const QList<QAction*>& wanted = tool.isEmpty() ? m_frameMenus : tool;
    QMenuBar* bar = menuBar();
    // This runs on each activation, so an unchanged bar is left as it is.
    if (bar->actions() == wanted)
        return;
    // Removing actions does not delete them; the frame's menus stay in m_frameMenus and a tool's
    // entries stay with its window.
    for (QAction* action : bar->actions())
        bar->removeAction(action);
    bar->addActions(wanted);
}

// Looks for an open window of the kind before calling make(), which is why a kind has at most one
// window as long as it is opened through here.
QWidget* frmMain::showToolWindow(const QMetaObject& kind, Border border, const std::function<QWidget*()>& make)
{
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        QWidget* window = sub->widget();
        // cast() also accepts classes derived from the kind, so a window of a subclass counts as
        // already open.
        if (window && kind.cast(window)) {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdiArea->setActiveSubWindow(sub);
            return window;
        }
    }
    QWidget* window = make();
    if (!window)
        return nullptr;
    QMdiSubWindow* sub = addChild(window);
    if (border == Border::Fixed) {
        // The frame takes the fixed-size hint as "no resizing" and still lets the window be minimised.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint);
        // Fixes the size that addChild() has just worked out, so border and layout agree.
        sub->setFixedSize(sub->size());
        // Changing the window flags hides a widget, so it has to be shown again.
        sub->show();
    }
    m_mdiArea->setActiveSubWindow(sub);
    // Called directly as well, so the menus match when this returns, without relying on the
    // activation signal.
    showMenusOfActiveChild();
    return window;
}

// Creates one action per table row and fills three parallel lists: the actions, their command ids
// and their enabled flags. Separators are appended too, so a button's number is its row in the
// table, counted from 1.
void frmMain::buildToolBar()
{
    m_toolBar = addToolBar(tr("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    // 44 buttons must fit the default 880-pixel window: tight spacing instead of an overflow menu.
    // A mixed button (a selection partly formatted) is drawn half-pressed, with a dotted frame.
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 1px; } QToolButton { padding: 2px; }"
                                            " QToolButton[mixed=\"true\"] { background-color: palette(midlight);"
                                            " border: 1px dotted palette(dark); border-radius: 2px; }"));
    m_alignGroup = new QActionGroup(this);
    // At most one button of the group is pressed, and clicking the pressed one releases it, so
    // none may be down.
    m_alignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    for (const ToolbarButton& row : toolbarButtons()) {
        QAction* action = nullptr;
        // Stays empty for separators and drop-down buttons; updateButtonEnabled() reads an empty
        // id as needing no command.
        QString command;
        if (row.kind == ButtonKind::Separator) {
            action = m_toolBar->addSeparator();
        } else {
            const QString key = str(row.key);
            action = m_toolBar->addAction(IconProvider::themed(str(row.icon)), tr(row.tooltip));
            action->setObjectName(key);
            action->setToolTip(tr(row.tooltip));
            action->setProperty("key", key);
            m_buttonsByKey.insert(key, action);
            connect(action, &QAction::triggered, this, [this, key] { toolbarClick(key); });
            if (row.kind == ButtonKind::Group) {
                action->setCheckable(true);
                m_alignGroup->addAction(action);
            } else if (key == u"Bold" || key == u"Italic" || key == u"Underline" || key == u"bullet") {
                action->setCheckable(true);
            }
            if (row.kind == ButtonKind::DropDown) {
                auto* menu = new QMenu(this);
                menu->setObjectName(key + QStringLiteral("Menu"));
                for (const DropDownEntry& entry : dropDownEntries()) {
                    if (str(entry.button) != key)
                        continue;
                    // A row that belongs to this button but has no key stands for a separator line
                    // in its menu.
                    if (!entry.key) {
                        menu->addSeparator();
                        continue;
                    }
                    const QString entryKey = str(entry.key);
                    QAction* item = menu->addAction(tr(entry.caption));
                    item->setObjectName(entryKey);
                    connect(item, &QAction::triggered, this, [this, entryKey] { dropDownClick(entryKey); });
                }
                action->setMenu(menu);
                // The arrow opens the menu, while the button's face triggers the action, which
                // toolbarClick() answers with a hint.
                if (auto* tb = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            } else {
                command = str(row.command);
            }
        }
        m_buttons.append(action);
        m_buttonCommands.append(command);
        m_buttonEnabled.append(true);
    }
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(true);
    auto* ready = new QLabel(tr("Ready.."), bar);
    ready->setObjectName(QStringLiteral("sbrPanel1"));
    m_datePanel = new QLabel(bar);
    m_datePanel->setObjectName(QStringLiteral("sbrDate"));
    m_timePanel = new QLabel(bar);
    m_timePanel->setObjectName(QStringLiteral("sbrTime"));
    bar->addWidget(ready, 1);
    bar->addPermanentWidget(m_datePanel);
    bar->addPermanentWidget(m_timePanel);

    // The date and time panels keep themselves current, independent of the document timer.
    auto refresh = [this] {
        const QLocale locale;
        m_datePanel->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        m_timePanel->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    };
    // Filled once right away, as the first tick comes a second later.
    refresh();
    auto* clock = new QTimer(bar);
    connect(clock, &QTimer::timeout, this, refresh);
    clock->start(1000);
}

// Registers the commands the frame carries out itself. All of them capture this window, which also
// owns the command map.
void frmMain::installOwnCommands()
{
    setCommand(QString::fromLatin1(LoadNewDocCommand), [this] { LoadNewDoc(); });
    setCommand(QStringLiteral("mnuWindowNewWindow"), [this] { LoadNewDoc(); });
    setCommand(QStringLiteral("mnuFileClose"), [this] {
        if (auto* sub = m_mdiArea->currentSubWindow())
            sub->close();
    });
    // Goes through closeEvent(), so children are asked to close and the position is stored.
    setCommand(QStringLiteral("mnuFileExit"), [this] { close(); });
    // Qt flips a checkable entry before it emits triggered, so isChecked() is already the
    // visibility the user asked for.
    setCommand(QStringLiteral("mnuViewToolbar"),
               [this] { m_toolBar->setVisible(menuAction(QStringLiteral("mnuViewToolbar"))->isChecked()); });
    setCommand(QStringLiteral("mnuViewStatusBar"),
               [this] { statusBar()->setVisible(menuAction(QStringLiteral("mnuViewStatusBar"))->isChecked()); });
    setCommand(QStringLiteral("mnuWindowCascade"), [this] { WindowCascade(); });
    setCommand(QStringLiteral("mnuWindowTileHorizontal"), [this] { WindowTileHorizontal(); });
    setCommand(QStringLiteral("mnuWindowTileVertical"), [this] { WindowTileVertical(); });
    setCommand(QStringLiteral("mnuWindowArrangeIcons"), [this] { WindowArrangeIcons(); });
}

// A second registration under the same id replaces the first. The refresh enables the entries and
// buttons that were waiting for this command.
void frmMain::setCommand(const QString& id, Command command)
{
    m_commands.insert(id, std::move(command));
    refreshCommandStates();
}

bool frmMain::hasCommand(const QString& id) const
{
    return m_commands.contains(id);
}

// Returns false when nothing is registered under the id; true means that the command was run, not
// that it succeeded.
bool frmMain::runCommand(const QString& id)
{
    const auto it = m_commands.constFind(id);
    if (it == m_commands.constEnd())
        return false;
    // A copy: the command may replace itself or close this window.
    const Command command = it.value();
    command();
    return true;
}

// Brings menu entries, toolbar buttons and drop-down items in line with the registered commands.
// An entry without a command is greyed out, except separators, menus and entries flagged Disabled,
// which are treated apart.
void frmMain::refreshCommandStates()
{
    for (auto it = m_menuActions.constBegin(); it != m_menuActions.constEnd(); ++it) {
        QAction* action = it.value();
        const unsigned flags = action->property("flags").toUInt();
        if (action->isSeparator() || (flags & Disabled))
            continue;
        if (QMenu* sub = action->menu()) {
            // A menu or submenu is usable when any of its entries is.
            bool any = false;
            for (QAction* child : sub->actions())
                any = any || (!child->isSeparator() && hasCommand(child->objectName()));
            // The result is applied to the Print submenu alone; other menus keep their state, and
            // just the entries inside them change.
            if (sub->objectName() == u"mnuFilePrint")
                action->setEnabled(any);
            continue;
        }
        action->setEnabled(hasCommand(it.key()));
    }
    for (int i = 1; i <= int(m_buttons.size()); ++i)
        updateButtonEnabled(i);
    // Drop-down items have keys of their own, so the key is first matched to the button that holds
    // the item, and the item is then found by its object name in that button's menu.
    for (const KeyCommand& kc : dropDownCommands()) {
        for (const DropDownEntry& entry : dropDownEntries()) {
            if (!entry.key || str(entry.key) != str(kc.key))
                continue;
            if (QAction* button = buttonByKey(str(entry.button)); button && button->menu()) {
                for (QAction* item : button->menu()->actions())
                    if (item->objectName() == str(kc.key))
                        item->setEnabled(hasCommand(str(kc.command)));
            }
        }
    }
}

// A button is enabled when its own flag is set and its command, if it has one, is registered. A
// document button whose command exists therefore stays grey while setDocumentButtonsEnabled(false)
// is in force.
void frmMain::updateButtonEnabled(int index)
{
    QAction* action = button(index);
    if (!action || action->isSeparator())
        return;
    const QString& command = m_buttonCommands.at(index - 1);
    action->setEnabled(m_buttonEnabled.at(index - 1) && (command.isEmpty() || hasCommand(command)));
}

void frmMain::toolbarClick(const QString& key)
{
    const ToolbarButton* row = buttonSpec(key);
    if (!row)
        return;
    QAction* action = buttonByKey(key);
    // Tested again here, so a call that does not come from a mouse click cannot run a disabled
    // button either.
    if (!action || !action->isEnabled())
        return;
    // The real choices of a drop-down button are in its menu, so a click on its face explains that
    // instead of running a command.
    if (row->kind == ButtonKind::DropDown) {
        showHint(tr(row->hintTitle));
        return;
    }
    runCommand(str(row->command));
}

// Translates the item's key into a command id; a key that is not in the table does nothing.
void frmMain::dropDownClick(const QString& key)
{
    for (const KeyCommand& kc : dropDownCommands()) {
        if (str(kc.key) == key) {
            runCommand(str(kc.command));
            return;
        }
    }
}

void frmMain::showHint(const QString& title)
{
    ui().message(this, tr(HintText), UiServices::Buttons::Ok, UiServices::Icon::Information, title);
}

void frmMain::setDocumentFactory(WindowFactory factory)
{
    m_documentFactory = std::move(factory);
}

// Returns nullptr without a factory. The title is set before addChild(), which copies it to the
// child frame, and checkForDocument() comes last because it searches for the new document's text
// box.
QWidget* frmMain::LoadNewDoc()
{
    if (!m_documentFactory)
        return nullptr;
    // The counter is not lowered when a document closes, so after Document 2 is closed the next
    // one is Document 3.
    ++m_documentCounter;
    QWidget* document = m_documentFactory();
    document->setWindowTitle(tr("Document %1").arg(m_documentCounter));
    addChild(document);
    checkForDocument();
    return document;
}

QMdiSubWindow* frmMain::addChild(QWidget* child)
{
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(child);
    // Closing a child frame destroys it along with the widget inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window with a layout takes its own size, others three quarters of the area; either way it
    // opens wholly inside the area, cascaded from the top left like the platform's frames.
    const QSize area = childArea();
    // In an area of 800 x 600, a child without a layout gets 600 x 450.
    QSize size = child->layout() && child->sizeHint().isValid() ? sub->sizeHint() : area * 3 / 4;
    // The minimum is applied last and therefore wins: in an area smaller than the child's minimum
    // size, the child is larger than the area.
    size = size.boundedTo(area).expandedTo(sub->minimumSizeHint());
    sub->setGeometry(QRect(nextChildPosition(sub, size), size));
    // The frame shows what the window itself says it is, also when that changes later.
    sub->setWindowTitle(child->windowTitle());
    sub->setWindowIcon(child->windowIcon());
    connect(child, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    connect(child, &QWidget::windowIconChanged, sub, &QWidget::setWindowIcon);
    child->show();
    sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    return sub;
}

QSize frmMain::childArea() const
{
    if (isVisible())
        return m_mdiArea->viewport()->size();
    // Before the first show the frame has no geometry of its own yet.
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
    // Estimates the area from the window's size less the preferred heights of the menu bar,
    // toolbar and status bar. load() opens the first document through this path when the frame has
    // not been shown yet.
    return QSize(width(), height() - menuBar()->sizeHint().height() - m_toolBar->sizeHint().height() -
                              statusBar()->sizeHint().height());
}

int frmMain::cascadeStep() const
{
    // One title bar and its frame: each window's caption stays visible below the one before.
    QStyleOptionTitleBar option;
    option.initFrom(m_mdiArea);
    const int title = m_mdiArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, m_mdiArea);
    const int frame = m_mdiArea->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_mdiArea);
    // The lower limit keeps the step well above zero, since it is used as a divisor, even with a
    // style that reports tiny or no title bars.
    return std::max(title + frame, 12);
}

QPoint frmMain::nextChildPosition(const QMdiSubWindow* newcomer, QSize size) const
{
    // The first free place of the cascade (one another window does not already start at); when
    // all are taken, the top left again.
    const QSize area = childArea();
    const int step = cascadeStep();
    const int room = std::min(area.width() - size.width(), area.height() - size.height());
    // With an area of 900 x 600, a window of 675 x 450 and a step of 30, room is min(225, 150) =
    // 150, which gives 150 / 30 + 1 = 6 places from (0, 0) to (150, 150). A window larger than the
    // area makes room negative, and max() still leaves one place.
    const int places = std::max(1, room / step + 1);
    for (int k = 0; k < places; ++k) {
        const QPoint place(k * step, k * step);
        bool taken = false;
        // The newcomer is already in the area's list, so it is excluded; otherwise it could block
        // a place itself. Hidden windows do not hold a place.
        for (const QMdiSubWindow* other : m_mdiArea->subWindowList())
            taken = taken || (other != newcomer && other->isVisible() && other->pos() == place);
        if (!taken)
            return place;
    }
    return {0, 0};
}

QWidget* frmMain::activeChild() const
{
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QList<QWidget*> frmMain::childWindows() const
{
    QList<QWidget*> children;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        if (sub->widget())
            children.append(sub->widget());
    return children;
}

// Shows or hides the document menus and buttons depending on whether a document exists. Documents
// are recognised by a descendant widget named "rtfTextBox" under any top-level window, so a
// document widget must keep that name to be counted.
void frmMain::checkForDocument()
{
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        count += int(top->findChildren<QWidget*>(QStringLiteral("rtfTextBox")).size());

    // Starting at 3 leaves the first two buttons visible when no document is open.
    setDocumentButtonsVisible(count > 0, 3);
    for (QAction* action : std::as_const(m_menuActions))
        if (action->property("documentMenu").toBool())
            action->setVisible(count > 0);
}

// Counts from 1; an index outside the toolbar gives nullptr.
QAction* frmMain::button(int index) const
{
    return index >= 1 && index <= m_buttons.size() ? m_buttons.at(index - 1) : nullptr;
}

QAction* frmMain::buttonByKey(const QString& key) const
{
    return m_buttonsByKey.value(key);
}

int frmMain::buttonCount() const
{
    return int(m_buttons.size());
}

// Stores the flag first, so a later command refresh keeps a button grey that was switched off
// here.
void frmMain::setDocumentButtonsEnabled(bool enabled)
{
    for (int i = 1; i <= DocumentButtonCount; ++i) {
        m_buttonEnabled[i - 1] = enabled;
        updateButtonEnabled(i);
    }
}

void frmMain::setDocumentButtonsVisible(bool visible, int first)
{
    // The result of button() is used unchecked, so the toolbar table needs at least
    // DocumentButtonCount rows and first must not be below 1.
    for (int i = first; i <= DocumentButtonCount; ++i)
        button(i)->setVisible(visible);
}

QAction* frmMain::menuAction(const QString& id) const
{
    return m_menuActions.value(id);
}

QMenu* frmMain::windowMenu() const
{
    return m_windowMenu;
}

// Adds a separator and one entry per child, and returns all of them so that the caller can remove
// exactly these before the next listing. With no children it adds nothing, not even the separator.
QList<QAction*> frmMain::appendWindowList(QMenu* menu)
{
    QList<QAction*> added;
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (subs.isEmpty())
        return added;
    added.append(menu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* sub : subs) {
        ++number;
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        QString caption = title;
        // Existing ampersands are doubled before the number's own is put in front; the other order
        // would spoil the access key. A second window titled "R&D" becomes "&2 R&&D".
        caption.replace(u'&', QStringLiteral("&&"));
        // An access key is a single character, so windows from the tenth on are listed without a
        // number.
        if (number < 10)
            caption = u'&' + QString::number(number) + u' ' + caption;
        QAction* action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->currentSubWindow());
        action->setProperty("windowList", true);
        // The window may be gone by the time the entry is chosen, and the QPointer is then null.
        connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(sub)] {
            if (window)
                m_mdiArea->setActiveSubWindow(window);
        });
        added.append(action);
    }
    return added;
}

// Runs every 500 ms and when a child is activated. Without a current child it leaves the buttons
// as they are.
void frmMain::onTimer()
{
    if (!m_mdiArea->currentSubWindow())
        return;
    mMain::ShowDocumentButtons();
    refreshButtonStates();
}

// setChecked() does not emit triggered, so showing a state this way does not run the button's
// command. Unknown keys and buttons that cannot be checked are ignored.
void frmMain::setButtonPressed(const QString& key, bool pressed)
{
    QAction* action = buttonByKey(key);
    if (action && action->isCheckable() && action->isChecked() != pressed)
        action->setChecked(pressed);
}

bool frmMain::buttonPressed(const QString& key) const
{
    const QAction* action = buttonByKey(key);
    return action && action->isChecked();
}

void frmMain::setButtonMixed(const QString& key, bool mixed)
{
    QAction* action = buttonByKey(key);
    // Skips the costly repolishing below when nothing has changed.
    if (!action || action->property("mixed").toBool() == mixed)
        return;
    action->setProperty("mixed", mixed);
    if (QWidget* widget = m_toolBar->widgetForAction(action)) {
        widget->setProperty("mixed", mixed);
        // Style sheets read dynamic properties only when the widget is polished again.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

bool frmMain::buttonMixed(const QString& key) const
{
    const QAction* action = buttonByKey(key);
    return action && action->property("mixed").toBool();
}

// Sets the one callback that refreshButtonStates() runs after each timer update. A new one
// replaces the old, and an empty one switches this off.
void frmMain::setButtonStateRefresh(Command refresh)
{
    m_buttonStateRefresh = std::move(refresh);
}

void frmMain::refreshButtonStates()
{
    if (m_buttonStateRefresh)
        m_buttonStateRefresh();
}

namespace {

// Returns the windows that an arrangement may move, leaving out hidden and minimised ones.
// Creation order keeps tiles in the same sequence each time; the cascade asks for stacking order,
// which ends with the topmost window.
QList<QMdiSubWindow*> tiledWindows(QMdiArea* area, QMdiArea::WindowOrder order = QMdiArea::CreationOrder)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(order))
        if (sub->isVisible() && !sub->isMinimized())
            windows.append(sub);
    return windows;
}

} // namespace

void frmMain::WindowCascade()
{
    // Overlapping windows of one size, each a title bar below and right of the one before, all of
    // them inside the area. They stay large enough to show their text (at least half the area each
    // way); more windows than that allows start a new cascade at the top left. The window on top
    // stays on top.
    const QList<QMdiSubWindow*> windows = tiledWindows(m_mdiArea, QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    const QSize area = m_mdiArea->viewport()->size();
    const int step = cascadeStep();
    const int room = std::min(area.width() - area.width() / 2, area.height() - area.height() / 2);
    // For an area of 900 x 600, a step of 30 and four windows, room is min(450, 300) = 300, which
    // allows 11 per cascade, limited to the 4 there are. The offset is then 90 and each window 810
    // x 510, so the last one, at (90, 90), ends exactly at the area's corner.
    const int perCascade = std::clamp(room / step + 1, 1, int(windows.size()));
    const int offset = (perCascade - 1) * step;
    const QSize size(area.width() - offset, area.height() - offset);
    for (int i = 0; i < windows.size(); ++i) {
        // With 13 windows and 11 to a cascade, the twelfth starts again at the top left.
        const int k = i % perCascade;
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(QPoint(k * step, k * step), size));
        // Raising them from bottom to top rebuilds the same stacking order.
        windows[i]->raise();
    }
}

void frmMain::WindowTileHorizontal()
{
    // One above the other, each the full width of the frame.
    const QList<QMdiSubWindow*> windows = tiledWindows(m_mdiArea);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    // Whole pixels only: 7 windows in 600 pixels get 85 each, and the last 5 pixels stay free at
    // the bottom.
    const int height = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // Leaves the maximised state first, so that the geometry set next applies to a normal
        // window.
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * height, area.width(), height);
    }
}

void frmMain::WindowTileVertical()
{
    // Side by side, each the full height of the frame.
    const QList<QMdiSubWindow*> windows = tiledWindows(m_mdiArea);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    // Here the remainder stays free at the right: three windows in 1000 pixels take 333 each and
    // leave one column.
    const int width = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(i * width, 0, width, area.height());
    }
}

void frmMain::WindowArrangeIcons()
{
    // Minimised children line up along the bottom edge, left to right, wrapping upwards.
    const QRect area = m_mdiArea->viewport()->rect();
    int x = 0;
    // bottom() is the last row inside the area, one less than its height, hence the + 1 in the
    // move below. In an area 600 high, y is 599 and a window 30 high goes to 570, covering rows
    // 570 to 599.
    int y = area.bottom();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // The test for x > 0 lets a window wider than the whole area stay at the start of its row
        // instead of leaving an empty row beneath it.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height() + 1);
        x += size.width();
    }
}

// Writes the keys that load() reads, in the same unit, so 880 pixels at 15 twips are stored as
// 13200. A minimised window keeps the place stored before.
void frmMain::storePosition()
{
    if (isMinimized())
        return;
    const double tpp = twipsPerPixel();
    const QPoint p = pos();
    const QSize s = size();
    const std::pair<const char*, double> position[] = {{"MainLeft", p.x() * tpp},
                                                       {"MainTop", p.y() * tpp},
                                                       {"MainWidth", s.width() * tpp},
                                                       {"MainHeight", s.height() * tpp}};
    for (const auto& [key, twips] : position) {
        const Status stored = SettingsStore::save(mMain::AppName, QStringLiteral("Settings"), QString::fromLatin1(key),
                                                  QString::number(float(twips)));
        // Told once; the program closes all the same, and the next start uses the last stored place.
        if (!stored) {
            ShowSystemError(stored.error(), this);
            return;
        }
    }
}

// Finds the menu bar entry whose access key is Alt plus the pressed letter, so "&File" answers to
// Alt+F. Further modifiers such as Shift rule a match out. It searches the bar as it stands, which
// may hold a tool's menus.
QAction* frmMain::menuBarEntryFor(const QKeyEvent* key) const
{
    if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z)
        return nullptr;
    const QKeySequence pressed(key->keyCombination());
    for (QAction* entry : menuBar()->actions())
        if (entry->isVisible() && entry->isEnabled() && QKeySequence::mnemonic(entry->text()) == pressed)
            return entry;
    return nullptr;
}

// Sees the events of the whole application, so it sorts out other event types first. Keys are
// taken only from widgets inside this window and while no popup is open, which leaves dialogs and
// open menus their own access keys.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || QApplication::activePopupWidget())
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QAction* entry = menuBarEntryFor(key);
    if (!entry)
        return QMainWindow::eventFilter(watched, event);
    // Claimed from the shortcut map, then handled as the key press it becomes.
    event->accept();
    // Accepting the shortcut override does nothing more than claim the key; acting on the key
    // press alone makes the entry run once. An entry with a menu is opened, a plain command is
    // triggered.
    if (type == QEvent::KeyPress) {
        if (entry->menu())
            menuBar()->setActiveAction(entry);
        else
            entry->trigger();
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A further close event while exiting is accepted at once, without asking the children or
    // storing the position again.
    if (m_exiting) {
        event->accept();
        return;
    }
    m_exiting = true;
    // Children may offer to save. One whose save failed stays open with its text, and exiting
    // stops there: the windows after it are not asked.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        // Children closed before the refusal stay closed, so the flag is reset for normal running
        // and the document menus are brought in line with what is left.
        if (!sub->close()) {
            m_exiting = false;
            checkForDocument();
            event->ignore();
            return;
        }
    }
    // Reached after every child has agreed to close, so an exit that was called off does not store
    // a position.
    storePosition();
    event->accept();
    QCoreApplication::quit();
}
