/*
 * Builds the calculator window in code and turns clicks, typed keys and edits of the display into
 * calls on one CalculatorEngine; the window keeps no number of its own. Buttons and keyboard meet
 * in digitKey, decimalKey, actionKey and backspaceKey, which call the engine and then copy its
 * display text back into txtresult. Text the user edits directly in the field goes the other way,
 * through setDisplay. The constructor depends on its order: settings are connected before their
 * defaults are chosen, and the key filter goes on after the children exist. ToolHost supplies the
 * frame and takes the menus.
 */
#include "calculator/ui/frmCalculator.h"

#include "platform/IconProvider.h"
#include "platform/UiServices.h"
#include "shell/ToolHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Key = CalculatorEngine::Key;

// The engine takes its decimal point as a single QChar, while the locale gives a string; one that
// is empty or longer than one character falls back to '.'.
QChar localeDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.at(0) : QChar(u'.');
}

// Captions stay untranslated here and are only marked for translators; the constructor passes them
// through tr() when it makes the buttons, because static data exists before a translator can be
// installed.
struct ActionKey
{
    Key key;
    const char* caption;
    const char* spoken; // for screen readers, where the caption is a symbol
};

// By index: the keypad's operator keys.
constexpr ActionKey actionKeys[] = {
    {Key::Equals, QT_TRANSLATE_NOOP("frmCalculator", "="), QT_TRANSLATE_NOOP("frmCalculator", "Equals")},
    {Key::Plus, QT_TRANSLATE_NOOP("frmCalculator", "+"), QT_TRANSLATE_NOOP("frmCalculator", "Plus")},
    {Key::Minus, QT_TRANSLATE_NOOP("frmCalculator", "-"), QT_TRANSLATE_NOOP("frmCalculator", "Minus")},
    {Key::Times, QT_TRANSLATE_NOOP("frmCalculator", "X"), QT_TRANSLATE_NOOP("frmCalculator", "Multiply")},
    {Key::Divide, QT_TRANSLATE_NOOP("frmCalculator", "/"), QT_TRANSLATE_NOOP("frmCalculator", "Divide")},
    {Key::PercentEquals, QT_TRANSLATE_NOOP("frmCalculator", "% ="), QT_TRANSLATE_NOOP("frmCalculator", "Percent")},
    {Key::Clear, QT_TRANSLATE_NOOP("frmCalculator", "Clr"), QT_TRANSLATE_NOOP("frmCalculator", "Clear")},
};

} // namespace

// The decimal point is taken from the locale once, here, so a later change of locale does not
// reach a calculator that is already open.
frmCalculator::frmCalculator(QWidget* parent) : QWidget(parent), m_engine(localeDecimalPoint())
{
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(tr("Nubo-Calculator"));
    setWindowIcon(IconProvider::themed(QStringLiteral("accessories-calculator")));

    auto* layout = new QVBoxLayout(this);
    buildMenus();

    txtresult = new QLineEdit(this);
    txtresult->setObjectName(QStringLiteral("txtresult"));
    txtresult->setAlignment(Qt::AlignRight);
    txtresult->setAccessibleName(tr("Result"));
    txtresult->setToolTip(tr("Result"));
    QFont displayFont = txtresult->font();
    displayFont.setPointSizeF(displayFont.pointSizeF() * 1.4);
    txtresult->setFont(displayFont);
    // textEdited fires for the user's changes and not for setText(), so showDisplay() does not
    // send the engine's own text back to it. Keys that handleKey() declines, such as Delete or
    // Ctrl+V, still reach the field and their effect arrives here.
    connect(txtresult, &QLineEdit::textEdited, this, [this](const QString& text) { m_engine.setDisplay(text); });
    layout->addWidget(txtresult);

    auto* keypad = new QGridLayout;
    keypad->setSpacing(4);
    for (int digit = 0; digit <= 9; ++digit) {
        QPushButton* key = makeKey(QString::number(digit), QStringLiteral("cmddigit(%1)").arg(digit));
        connect(key, &QPushButton::clicked, this, [this, digit] { digitKey(digit); });
        // Zero spans two columns of the bottom row; the others count upward from the row above it,
        // as on a numeric keypad: 1 gives row 2, column 0; 5 gives row 2 - 4 / 3 = 1, column 1; 9
        // gives row 0, column 2.
        if (digit == 0)
            keypad->addWidget(key, 3, 0, 1, 2);
        else
            keypad->addWidget(key, 2 - (digit - 1) / 3, (digit - 1) % 3);
    }
    QPushButton* decimal = makeKey(QStringLiteral("·"), QStringLiteral("cmddecimal"));
    decimal->setAccessibleName(tr("Decimal point"));
    decimal->setToolTip(tr("Decimal point"));
    connect(decimal, &QPushButton::clicked, this, &frmCalculator::decimalKey);
    keypad->addWidget(decimal, 3, 2);

    // Operators in a column beside the digits, "=" tall at the bottom right.
    const struct
    {
        // Parallel to actionKeys: entry 0 puts "=" at row 2, column 4 over two rows, entry 6 puts
        // Clear at row 0, column 4. A key added to that table needs its place at the same index
        // here.
        int row, column, rowSpan;
    } places[] = {{2, 4, 2}, {3, 3, 1}, {2, 3, 1}, {1, 3, 1}, {0, 3, 1}, {1, 4, 1}, {0, 4, 1}};
    for (int index = 0; index < int(std::size(actionKeys)); ++index) {
        const ActionKey& row = actionKeys[index];
        QPushButton* key = makeKey(tr(row.caption), QStringLiteral("cmdaction(%1)").arg(index));
        key->setAccessibleName(tr(row.spoken));
        key->setToolTip(tr(row.spoken));
        // A push button keeps a fixed height by default, so without the expanding policy "=" would
        // not fill its second row.
        if (places[index].rowSpan > 1)
            key->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        const Key action = row.key;
        connect(key, &QPushButton::clicked, this, [this, action] { actionKey(action); });
        keypad->addWidget(key, places[index].row, places[index].column, places[index].rowSpan, 1);
    }
    layout->addLayout(keypad);

    auto* placesRow = new QHBoxLayout;
    auto* showLabel = new QLabel(tr("Show results to"), this);
    listDecimals = new QComboBox(this);
    listDecimals->setObjectName(QStringLiteral("listDecimals"));
    // Items start at 0 and rise by one, so an item's index is also its number of places and the
    // handler below can pass it on as it is.
    for (int count = 0; count <= CalculatorEngine::MaxDecimalPlaces; ++count)
        listDecimals->addItem(QString::number(count));
    showLabel->setBuddy(listDecimals);
    listDecimals->setAccessibleName(showLabel->text());
    placesRow->addWidget(showLabel);
    placesRow->addWidget(listDecimals);
    placesRow->addWidget(new QLabel(tr("decimal places."), this));
    placesRow->addStretch();
    layout->addLayout(placesRow);

    auto* bottomRow = new QHBoxLayout;
    auto* rounding = new QGroupBox(tr("Rounding"), this);
    auto* roundingLayout = new QHBoxLayout(rounding);
    m_optionUp = new QRadioButton(tr("Up"), rounding);
    m_optionUp->setObjectName(QStringLiteral("Option1(0)"));
    m_optionDown = new QRadioButton(tr("Down"), rounding);
    m_optionDown->setObjectName(QStringLiteral("Option1(1)"));
    roundingLayout->addWidget(m_optionUp);
    roundingLayout->addWidget(m_optionDown);
    bottomRow->addWidget(rounding);
    bottomRow->addStretch();
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("cmdclose"));
    connect(close, &QPushButton::clicked, this, &frmCalculator::closeWindow);
    bottomRow->addWidget(close, 0, Qt::AlignBottom);
    layout->addLayout(bottomRow);

    // The load steps: 2 places, then "Down".
    connect(listDecimals, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_engine.setDecimalPlaces(index); });
    // toggled also fires for the button being switched off, so only the one going on may set the
    // engine.
    connect(m_optionUp, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_engine.setRounding(CalculatorEngine::Rounding::Up);
    });
    connect(m_optionDown, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_engine.setRounding(CalculatorEngine::Rounding::Down);
    });
    // The connections above must exist by now: selecting index 2 and checking "Down" emit the
    // signals that give the engine its starting settings.
    listDecimals->setCurrentIndex(2);
    m_optionDown->setChecked(true);

    // Calculator keys work whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    txtresult->setFocus();
}

// Runs before the constructor's filter loop, so the menus, being children of the window, get the
// key filter too and eventFilter() has to let them pass. As children they are also deleted with
// the window.
void frmCalculator::buildMenus()
{
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuCalcFile"));
    ToolHost::addCommandEntry(file, tr("New Nubo &Word Document"), ToolHost::NewDocumentCommand)
        ->setObjectName(QStringLiteral("mnuCalcNew"));
    QAction* close = file->addAction(tr("&Close"));
    close->setObjectName(QStringLiteral("mnuCalcClose"));
    connect(close, &QAction::triggered, this, &frmCalculator::closeWindow);
    ToolHost::addCommandEntry(file, tr("E&xit Velmora"), ToolHost::ExitCommand)
        ->setObjectName(QStringLiteral("mnuCalcExit"));
    auto* window = new QMenu(tr("&Window"), this);
    window->setObjectName(QStringLiteral("mnuCalcWindow"));
    ToolHost::fillWindowMenuOf(window);
    ToolHost::setMenus(this, {file->menuAction(), window->menuAction()});
}

// The key belongs to the window but does nothing yet; the caller connects it and places it in the
// grid.
QPushButton* frmCalculator::makeKey(const QString& caption, const QString& name)
{
    auto* key = new QPushButton(caption, this);
    key->setObjectName(name);
    key->setAutoDefault(false);
    key->setMinimumSize(44, 34);
    return key;
}

// Sees a child's key press before the child does. Returning true ends the event, so a digit typed
// in txtresult goes through the engine and is not inserted a second time, and Enter on a focused
// button means equals instead of a click. Declined keys go on to the child, for example Space on a
// button or the arrows in the list of places.
bool frmCalculator::eventFilter(QObject* watched, QEvent* event)
{
    // An open menu keeps its own keys (Escape closes it, letters choose entries).
    const bool menu = qobject_cast<QMenu*>(watched) != nullptr;
    if (!menu && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// The filter sits on the children, so this serves key presses sent to the window itself. A key
// that a child left unused can also arrive here; handleKey() has declined it once and does so
// again.
void frmCalculator::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

// Gives true when the key belongs to the calculator, even if the engine then refuses it, as with a
// second decimal point. Ctrl, Alt and Meta combinations are declined first, so that shortcuts such
// as Ctrl+C and menu letters such as Alt+F keep working.
bool frmCalculator::handleKey(const QKeyEvent* event)
{
    // Shift is how many keyboards reach "+", "*" and "%"; the keypad adds a modifier of its own.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int key = event->key();
    // Qt's digit codes are consecutive, so the difference is the digit itself: Key_7 - Key_0 is 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        digitKey(key - Qt::Key_0);
        return true;
    }
    switch (key) {
    // Period and comma both enter the engine's decimal point, so the key works whichever of the
    // two the locale uses.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        decimalKey();
        return true;
    case Qt::Key_Plus:
        actionKey(Key::Plus);
        return true;
    case Qt::Key_Minus:
        actionKey(Key::Minus);
        return true;
    case Qt::Key_Asterisk:
    case Qt::Key_X:
        actionKey(Key::Times);
        return true;
    case Qt::Key_Slash:
        actionKey(Key::Divide);
        return true;
    case Qt::Key_Percent:
        actionKey(Key::PercentEquals);
        return true;
    case Qt::Key_Equal:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        actionKey(Key::Equals);
        return true;
    case Qt::Key_Escape:
        actionKey(Key::Clear);
        return true;
    case Qt::Key_Backspace:
        backspaceKey();
        return true;
    default:
        return false;
    }
}

void frmCalculator::digitKey(int digit)
{
    m_engine.pressDigit(digit);
    showDisplay();
}

// A refused point leaves the field as it was and is reported to the user.
void frmCalculator::decimalKey()
{
    if (!m_engine.pressDecimalPoint()) {
        ui().message(this, tr("You cannot have two decimal points in one number!"), UiServices::Buttons::Ok,
                     UiServices::Icon::Information, tr("Decimal Point entry not accepted."));
        return;
    }
    showDisplay();
}

// The field is refreshed before the status is looked at, so it already shows the engine's state
// when the error message appears.
void frmCalculator::actionKey(CalculatorEngine::Key key)
{
    const Status status = m_engine.pressOperator(key);
    showDisplay();
    if (!status)
        ui().message(this,
                     tr("An error has occurred, Error Number: %1 : %2")
                         .arg(QString::number(status.error().number), status.error().description),
                     UiServices::Buttons::Ok, UiServices::Icon::Critical, tr("Calculation error..."));
}

void frmCalculator::backspaceKey()
{
    m_engine.backspace();
    showDisplay();
}

void frmCalculator::showDisplay()
{
    txtresult->setText(m_engine.display());
}

void frmCalculator::closeWindow()
{
    ToolHost::closeFrame(this);
}

// The command keeps a reference to the host, so the host has to outlive it.
void frmCalculator::install(ToolHost& host)
{
    host.setCommand(QStringLiteral("Calculator"), [&host] { open(host); });
}

frmCalculator* frmCalculator::open(ToolHost& host)
{
    // A fixed border, as large as the keys need.
    frmCalculator* calculator = host.showTool<frmCalculator>(ToolHost::Border::Fixed, [] { return new frmCalculator; });
    // Done for a calculator that was already open as well, so typing can start at once.
    calculator->txtresult->setFocus();
    return calculator;
}
