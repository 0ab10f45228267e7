/*
 * Runs the calculator window inside a real main window and checks what the user would see: display
 * text, menus, messages and window state. A fresh suite is started before each test and stopped
 * after it, while each test opens the calculator itself through the toolbar. The helpers look up
 * the window and its controls by name on every call instead of keeping pointers, so they stay
 * usable when a test closes the calculator and opens it again. Input goes in as button clicks or
 * key events, and results are read back mainly from the display. Message boxes are answered by
 * scripted services, whose answer has to be set before the input that raises the message.
 */
#include "FindControl.h"
#include "SuiteFixture.h"

#include "calculator/ui/frmCalculator.h"
#include "editor/DocumentCommands.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// The calculator window inside the suite: opened from the toolbar, one at a time, its keys,
// keyboard, settings, messages and menus.
class tst_CalculatorWindow : public QObject
{
    Q_OBJECT

    SuiteFixture m_suite;
    // Set by init() for each test and not owned here. The test that exits the suite sets it back
    // to null, because the window is gone by then.
    frmMain* m_main = nullptr;

    ScriptedUiServices& ui() { return m_suite.ui(); }

    // Searches the main window's children afresh each time and gives null when no calculator is
    // open, which is what the closing tests wait for. With several open it would return just the
    // first.
    frmCalculator* calculator() const
    {
        for (QWidget* child : m_main->childWindows())
            if (auto* calc = qobject_cast<frmCalculator*>(child))
                return calc;
        return nullptr;
    }
    // The leading :: in the body is needed: this member hides the free function template of the
    // same name. The result is null while no calculator is open, so tests open the window before
    // they use a control.
    template <typename T> T* control(const char* name) const
    {
        frmCalculator* calc = calculator();
        return calc ? ::control<T>(calc, name) : nullptr;
    }
    QLineEdit* display() const { return control<QLineEdit>("txtresult"); }
    // The temporary byte array lives until the end of the full expression, so the pointer from
    // constData() is valid throughout the lookup. It must not be stored.
    QPushButton* key(const QString& name) const { return control<QPushButton>(name.toLatin1().constData()); }

    // Returns the calculator that is open after the click, whether the click created it or brought
    // an existing one forward.
    frmCalculator* openFromToolbar()
    {
        m_main->toolbarClick(QStringLiteral("Calculator"));
        return calculator();
    }

private slots:
    void init()
    {
        QVERIFY(m_suite.start());
        m_main = m_suite.main();
        // Activation is asynchronous, so the test waits for it; the focus and active-window checks
        // would otherwise depend on timing. A failed QVERIFY in init() makes Qt Test skip the test
        // function.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
    }

    void cleanup() { m_suite.stop(); }

    void opensAsOneChildWindowFullyVisible()
    {
        QVERIFY(m_main->buttonByKey(QStringLiteral("Calculator"))->isEnabled());
        frmCalculator* calc = openFromToolbar();
        QVERIFY(calc);
        QCOMPARE(calc->windowTitle(), QStringLiteral("Nubo-Calculator"));
        // QMdiArea wraps each child in a QMdiSubWindow, and it is this wrapper that carries the
        // window flags and the position.
        auto* sub = qobject_cast<QMdiSubWindow*>(calc->parentWidget());
        QVERIFY(sub);
        QCOMPARE(m_main->activeChild(), calc);
        // A subwindow's geometry is relative to the area's viewport, so both rectangles use the
        // same coordinates.
        QVERIFY(m_main->mdiArea()->viewport()->rect().contains(sub->geometry()));
        // A fixed border without a maximise box.
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(sub->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        QCOMPARE(sub->size(), sub->sizeHint());
        saveScreenshot(m_main, QStringLiteral("calculator-in-main-window"));

        // Asked for again, the same window comes back to the front.
        m_main->LoadNewDoc();
        // The new document has to take the front first; otherwise the next checks would pass even
        // if the toolbar click did nothing.
        QVERIFY(m_main->activeChild() != calc);
        QCOMPARE(openFromToolbar(), calc);
        QCOMPARE(m_main->activeChild(), calc);
        // calculator() stops at the first match, so comparing pointers would not reveal a second
        // window. Counting does.
        int calculators = 0;
        for (QWidget* child : m_main->childWindows())
            calculators += qobject_cast<frmCalculator*>(child) ? 1 : 0;
        QCOMPARE(calculators, 1);
    }

    void controlsAsDesigned()
    {
        QVERIFY(openFromToolbar());
        QVERIFY(display());
        // The mask drops the vertical alignment bits, which are not part of this check.
        QCOMPARE(display()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // The index in brackets is part of the control's name, so the digit 7 is found under
        // "cmddigit(7)".
        for (int digit = 0; digit <= 9; ++digit)
            QCOMPARE(key(QStringLiteral("cmddigit(%1)").arg(digit))->text(), QString::number(digit));
        QCOMPARE(key(QStringLiteral("cmddecimal"))->text(), QStringLiteral("·"));
        const QStringList actions = {QStringLiteral("="),  QStringLiteral("+"), QStringLiteral("-"),
                                     QStringLiteral("X"),  QStringLiteral("/"), QStringLiteral("% ="),
                                     QStringLiteral("Clr")};
        // The position in the list is the number in the control's name. Later tests rely on it: 0
        // is equals, 1 plus, 4 divide and 6 clear.
        for (int index = 0; index < actions.size(); ++index)
            QCOMPARE(key(QStringLiteral("cmdaction(%1)").arg(index))->text(), actions.at(index));
        // The entries run from 0 to 8 in order, so an index equals its number of decimal places.
        // Other tests choose the places by index for that reason.
        auto* places = control<QComboBox>("listDecimals");
        QCOMPARE(places->count(), 9);
        QCOMPARE(places->itemText(0), QStringLiteral("0"));
        QCOMPARE(places->itemText(8), QStringLiteral("8"));
        QCOMPARE(places->currentText(), QStringLiteral("2"));
        QCOMPARE(control<QRadioButton>("Option1(0)")->text(), QStringLiteral("Up"));
        QCOMPARE(control<QRadioButton>("Option1(1)")->text(), QStringLiteral("Down"));
        QVERIFY(control<QRadioButton>("Option1(1)")->isChecked());
        QCOMPARE(key(QStringLiteral("cmdclose"))->text(), QStringLiteral("Close"));
        // Symbol keys speak their meaning.
        QCOMPARE(key(QStringLiteral("cmdaction(3)"))->accessibleName(), QStringLiteral("Multiply"));
        QCOMPARE(key(QStringLiteral("cmddecimal"))->accessibleName(), QStringLiteral("Decimal point"));

        // The bar belongs to the main window, yet with the calculator open it must hold exactly
        // these two menus in this order.
        QStringList menus;
        for (QAction* action : m_suite.main()->menuBar()->actions())
            menus.append(action->text());
        QCOMPARE(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Window")}));
        QStringList fileEntries;
        for (QAction* action : control<QMenu>("mnuCalcFile")->actions())
            fileEntries.append(action->text());
        QCOMPARE(fileEntries, (QStringList{QStringLiteral("New Nubo &Word Document"), QStringLiteral("&Close"),
                                           QStringLiteral("E&xit Velmora")}));
    }

    // Buttons and settings drive the same calculator the engine tests cover.
    void buttonsAndSettings()
    {
        QVERIFY(openFromToolbar());
        auto click = [this](const QString& name) { key(name)->click(); };
        click(QStringLiteral("cmddigit(1)"));
        click(QStringLiteral("cmdaction(1)"));
        click(QStringLiteral("cmddigit(2)"));
        click(QStringLiteral("cmdaction(0)"));
        // Two decimal places are set by default, yet a whole result is shown without trailing
        // zeros.
        QCOMPARE(display()->text(), QStringLiteral("3"));

        // Up at 0 places: 2.5 ties to the even 2; Down at 2 places: 2 / 3 = 0.66.
        control<QComboBox>("listDecimals")->setCurrentIndex(0);
        control<QRadioButton>("Option1(0)")->click();
        click(QStringLiteral("cmdaction(6)"));
        // Equals applies the rounding to a lone number too: 2.5 becomes 2 although no operator was
        // pressed.
        for (const char* name : {"cmddigit(2)", "cmddecimal", "cmddigit(5)", "cmdaction(0)"})
            click(QString::fromLatin1(name));
        QCOMPARE(display()->text(), QStringLiteral("2"));
        control<QComboBox>("listDecimals")->setCurrentIndex(2);
        control<QRadioButton>("Option1(1)")->click();
        // 2 / 3 is 0.666..., which Down cuts to 0.66; rounding to the nearest would give 0.67.
        for (const char* name : {"cmdaction(6)", "cmddigit(2)", "cmdaction(4)", "cmddigit(3)", "cmdaction(0)"})
            click(QString::fromLatin1(name));
        QCOMPARE(display()->text(), QStringLiteral("0.66"));

        // What the user types into the display is read when an operator key comes: letters go into
        // the text, the reading stops at them.
        click(QStringLiteral("cmdaction(6)"));
        QTest::keyClicks(display(), QStringLiteral("12abc"));
        QCOMPARE(display()->text(), QStringLiteral("12abc"));
        click(QStringLiteral("cmdaction(0)"));
        QCOMPARE(display()->text(), QStringLiteral("12"));
    }

    void keyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("display");
        QTest::newRow("digits and operators") << QStringLiteral("12+3=") << false << QStringLiteral("15");
        // Worked through in the order typed: 7*6 is 42, /2 is 21, -1 is 20 and +0.5 is 20.5.
        QTest::newRow("keypad") << QStringLiteral("7*6/2-1+0.5=") << true << QStringLiteral("20.5");
        QTest::newRow("x multiplies") << QStringLiteral("4x5=") << false << QStringLiteral("20");
        // The percent key finishes the sum without an equals key: 10% of 200 is 20, and 200 + 20
        // is 220.
        QTest::newRow("percent") << QStringLiteral("200+10%") << false << QStringLiteral("220");
        QTest::newRow("comma is the decimal point") << QStringLiteral("1,25+1=") << false << QStringLiteral("2.25");
    }

    void keyboard()
    {
        QFETCH(QString, typed);
        QFETCH(bool, keypad);
        // This local variable hides the member function display(), so the function is called
        // through this-> below.
        QFETCH(QString, display);
        QVERIFY(openFromToolbar());
        const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        for (const QChar c : typed)
            QTest::keyClick(this->display(), c.toLatin1(), modifiers);
        QCOMPARE(this->display()->text(), display);
    }

    // Enter, Escape and Backspace, wherever the focus is in the window.
    void keyboardControlKeys()
    {
        QVERIFY(openFromToolbar());
        // The keys go to a button and not to the display, so the text can only change if the
        // window itself handles them.
        QWidget* focus = key(QStringLiteral("cmdclose"));
        focus->setFocus();
        QTest::keyClicks(focus, QStringLiteral("12"));
        // Backspace turns 12 into 1, the next 5 makes it 15, and 15 + 1 gives the 16 expected
        // below.
        QTest::keyClick(focus, Qt::Key_Backspace);
        QTest::keyClicks(focus, QStringLiteral("5+1"));
        QTest::keyClick(focus, Qt::Key_Return);
        QCOMPARE(display()->text(), QStringLiteral("16"));
        QTest::keyClick(focus, Qt::Key_Escape);
        // A null QString compares equal to an empty one, so this asks for a display without text.
        QCOMPARE(display()->text(), QString());
        QTest::keyClicks(focus, QStringLiteral("4"));
        // Qt gives the keypad's Enter a different key code from Return, so each needs its own
        // check.
        QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(display()->text(), QStringLiteral("4"));
        QVERIFY(calculator()); // Enter on the Close button calculates, it does not close

        // An open menu keeps its keys: Escape closes it and leaves the display alone.
        QMenu* file = control<QMenu>("mnuCalcFile");
        // popup() returns at once, where exec() would block the test until the menu closed.
        file->popup(calculator()->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QCOMPARE(display()->text(), QStringLiteral("4"));
    }

    void messages_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The enum is carried as an int, which a test data column can hold without registering a
        // type.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("display");
        // The display must go back to the 5 typed first, not stay on the 0 that caused the error.
        QTest::newRow("division by zero")
            << QStringLiteral("5/0=") << QStringLiteral("Calculation error...")
            << QStringLiteral("An error has occurred, Error Number: 11 : Division by zero")
            << int(UiServices::Icon::Critical) << QStringLiteral("5");
        // The first point already shows as "0."; the second is refused and leaves that text as it
        // was.
        QTest::newRow("two decimal points")
            << QStringLiteral("..") << QStringLiteral("Decimal Point entry not accepted.")
            << QStringLiteral("You cannot have two decimal points in one number!") << int(UiServices::Icon::Information)
            << QStringLiteral("0.");
    }

    void messages()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, display);
        QVERIFY(openFromToolbar());
        // The message comes up while a key is being handled, so its answer must be in place before
        // the typing starts.
        ui().answerMessage(UiServices::Answer::Ok);
        QTest::keyClicks(this->display(), typed);
        const QList<ScriptedUiServices::Call> shown = ui().messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, title);
        QCOMPARE(shown.first().text, text);
        QCOMPARE(int(shown.first().icon), icon);
        QCOMPARE(this->display()->text(), display);
    }

    void closingAndOpeningAgainStartsFresh()
    {
        QVERIFY(openFromToolbar());
        control<QComboBox>("listDecimals")->setCurrentIndex(5);
        control<QRadioButton>("Option1(0)")->click();
        // Leaves a sum half entered. If it survived the closing, the "1=" typed later would show
        // 10 instead of 1.
        QTest::keyClicks(display(), QStringLiteral("9+"));
        key(QStringLiteral("cmdclose"))->click();
        // Closing may finish only in the event loop, so the check is repeated until the window is
        // gone.
        QTRY_VERIFY(!calculator());

        QVERIFY(openFromToolbar());
        QCOMPARE(control<QComboBox>("listDecimals")->currentText(), QStringLiteral("2"));
        QVERIFY(control<QRadioButton>("Option1(1)")->isChecked());
        QTest::keyClicks(display(), QStringLiteral("1="));
        QCOMPARE(display()->text(), QStringLiteral("1"));

        control<QAction>("mnuCalcClose")->trigger();
        QTRY_VERIFY(!calculator());
    }

    void menusRunTheMainWindowsCommands()
    {
        QVERIFY(openFromToolbar());
        const int documents = m_main->documentCounter();
        control<QAction>("mnuCalcNew")->trigger();
        QCOMPARE(m_main->documentCounter(), documents + 1);

        QMenu* window = control<QMenu>("mnuCalcWindow");
        QVERIFY(window);
        // The signal is emitted by hand so that the window list is filled without showing a popup.
        Q_EMIT window->aboutToShow();
        QStringList entries;
        for (QAction* action : window->actions())
            if (!action->isSeparator())
                entries.append(action->text());
        QCOMPARE(entries.mid(0, 4), (QStringList{QStringLiteral("&Cascade"), QStringLiteral("Tile &Horizontal"),
                                                 QStringLiteral("Tile &Vertical"), QStringLiteral("Arrange &Icons")}));
        // Entries follow the order of opening. Document 2 is the one created through mnuCalcNew
        // above, so it stands after the calculator.
        QCOMPARE(entries.mid(4), (QStringList{QStringLiteral("&1 Document 1"), QStringLiteral("&2 Nubo-Calculator"),
                                              QStringLiteral("&3 Document 2")}));
        // Opening it again lists the windows once.
        Q_EMIT window->aboutToShow();
        // Counts the numbered window entries. A separator has empty text and fails startsWith(),
        // so at(1) is not reached for it.
        int listed = 0;
        for (QAction* action : window->actions())
            listed += action->text().startsWith(u'&') && action->text().at(1).isDigit() ? 1 : 0;
        QCOMPARE(listed, 3);
        // Choosing an entry activates that window.
        for (QAction* action : window->actions())
            if (action->text() == u"&2 Nubo-Calculator")
                action->trigger();
        QCOMPARE(m_main->activeChild(), calculator());

        // Exit closes the main window, which ends the suite.
        const QPointer<frmMain> main(m_main);
        control<QAction>("mnuCalcExit")->trigger();
        // Right after the trigger the window may be deleted already or only marked as exiting;
        // both are accepted here, and the next line waits for the deletion.
        QVERIFY(main.isNull() || main->exiting());
        QTRY_VERIFY(main.isNull());
        m_main = nullptr;
    }
};

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_CalculatorWindow)
#include "tst_calculatorwindow.moc"
