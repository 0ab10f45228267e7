/*
 * Drives the editor through a document fixture with simulated typing and mouse clicks, and checks
 * which web addresses are found, reported and opened. Around each test the application's URL
 * opener is swapped for one that records into a list, so a click is judged by what the list holds.
 * Two tests feed tables of text directly to address finding and address opening; others go through
 * the text box, the link detector's signal and the opener in turn. The rest follow the event hook
 * on the document window: when it answers, when it lets go and when it goes away.
 */
#include "DocumentFixture.h"
#include "RecordingUrlOpener.h"

#include "shell/AutoUrlDetector.h"
#include "shell/ClickableLinks.h"
#include "shell/clsSubClass.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>

// Web links in documents: recognised as typed, opened by a click that starts and ends on them, and
// the window subclassing they are built on.
class tst_Links : public QObject
{
    Q_OBJECT

    DocumentFixture f;
    // The recorder installed in init() is given the address of this list, so the list has to
    // outlive it.
    QList<QUrl> m_opened;
    std::unique_ptr<UrlOpener> m_previousOpener;

    // The middle of the character at document position `position`, in viewport coordinates.
    QPoint pointAt(int position)
    {
        // The caret places before and after the character are its two edges, and the middle
        // between them is well clear of both neighbours. Both places have to lie on one visual
        // line, and position + 1 has to exist in the document.
        QTextCursor cursor(f.box()->document());
        cursor.setPosition(position);
        const QRect before = f.box()->cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect after = f.box()->cursorRect(cursor);
        return QPoint((before.x() + after.x()) / 2, before.center().y());
    }
    void click(QPoint press, QPoint release)
    {
        QWidget* viewport = f.box()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        QTest::mouseMove(viewport, release);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, release);
    }

private slots:
    void init()
    {
        // Qt Test runs init() and cleanup() around each data row as well, so each row starts with
        // an empty list.
        m_opened.clear();
        m_previousOpener = setUrlOpener(std::make_unique<RecordingUrlOpener>(&m_opened));
        f.start();
    }
    void cleanup()
    {
        // The reverse of init(): the recorder is still in place while the application stops.
        f.stop();
        setUrlOpener(std::move(m_previousOpener));
    }

    void recognisedAddresses_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("http, sentence dot") << "see http://example.com." << QStringList{"http://example.com"};
        QTest::newRow("https with query")
            << "https://a.example/b?c=d&e=f" << QStringList{"https://a.example/b?c=d&e=f"};
        QTest::newRow("www") << "at www.example.org/x, then" << QStringList{"www.example.org/x"};
        QTest::newRow("ftp and mailto") << "ftp://host/f mailto:me@example.com"
                                        << QStringList{"ftp://host/f", "mailto:me@example.com"};
        QTest::newRow("in brackets") << "(www.example.org)" << QStringList{"www.example.org"};
        QTest::newRow("no address") << "plain words, www alone" << QStringList{};
        // A prefix with nothing behind it is no address, and neither is one that begins in the
        // middle of a word, as in the next row.
        QTest::newRow("scheme alone") << "http:// and www." << QStringList{};
        QTest::newRow("inside a word") << "awww.example.org" << QStringList{};
        QTest::newRow("other schemes") << "file:///etc/passwd javascript:x" << QStringList{};
    }

    void recognisedAddresses()
    {
        QFETCH(QString, paragraph);
        QFETCH(QStringList, links);
        QStringList found;
        for (const auto& [start, end] : AutoUrlDetector::findLinks(paragraph))
            found << paragraph.mid(start, end - start);
        QCOMPARE(found, links);
    }

    void onlyWebAddressesOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // empty: not opened
        QTest::newRow("http") << "http://example.com/a"
                              << "http://example.com/a";
        QTest::newRow("www becomes http") << "www.example.com"
                                          << "http://www.example.com";
        QTest::newRow("ftp") << "ftp://example.com/f"
                             << "ftp://example.com/f";
        QTest::newRow("mailto") << "mailto:me@example.com"
                                << "mailto:me@example.com";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("program") << "/usr/bin/xterm"
                                 << "";
        QTest::newRow("other scheme") << "javascript:alert(1)"
                                      << "";
    }

    void onlyWebAddressesOpen()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        // The one url column settles both checks: empty expects false and an untouched list,
        // anything else expects true and that single address.
        QCOMPARE(openWebAddress(text), !url.isEmpty());
        QCOMPARE(m_opened, url.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(url)});
    }

    void clickOpensExactlyTheLink()
    {
        QTest::keyClicks(f.box(), QStringLiteral("first line"));
        QTest::keyClick(f.box(), Qt::Key_Return);
        // Typed as a user would: it becomes a link once it forms an address.
        QTest::keyClicks(f.box(), QStringLiteral("visit www.example.com/page now"));
        // "visit " is 6 characters, so this is the first w. With "first line" and its break in
        // front, the paragraph starts at 11 and the link at 17; an offset within the paragraph
        // mistaken for a document position would miss it.
        const int start = f.paragraph(1).position() + 6;
        const QPoint onLink = pointAt(start + 4);
        QSignalSpy clicked(ClickableLinks::linkDetector(f.box()), &AutoUrlDetector::linkClicked);
        click(onLink, onLink);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toString(), QStringLiteral("www.example.com/page"));
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("http://www.example.com/page"))}));
        // Plain text opens nothing.
        click(pointAt(start - 3), pointAt(start - 3));
        // start - 3 is the second i of "visit". The count stays at the 1 left by the click before.
        QCOMPARE(m_opened.size(), 1);
    }

    void pressAndDragOffTheLinkOpensNothing()
    {
        QTest::keyClicks(f.box(), QStringLiteral("go to http://example.com and more"));
        // The address covers positions 6 to 23: 10 is its colon, and 28 is the space before
        // "more", outside it.
        click(pointAt(10), pointAt(28));
        QVERIFY(m_opened.isEmpty());
        click(pointAt(28), pointAt(10)); // pressed elsewhere, released on the link
        QVERIFY(m_opened.isEmpty());
    }

    void linksAreNotPartOfTheDocument()
    {
        QTest::keyClicks(f.box(), QStringLiteral("www.example.com"));
        const QByteArray rtf = f.box()->TextRTF();
        QVERIFY(!rtf.contains("HYPERLINK"));
        // One undo has to empty the box. A link stored as a format would be an undo step of its
        // own and leave the text standing.
        f.box()->undo(); // the typing, not a link format, is undone
        QVERIFY(f.box()->toPlainText().isEmpty());
    }

    void documentWindowIsServedWhileOpen()
    {
        frmDocument* document = f.active();
        QVERIFY(document->FormSubClass);
        QVERIFY(document->FormSubClass->active());
        QCOMPARE(document->FormSubClass->window(), document);
        QVERIFY(ClickableLinks::autoUrlDetection(document->rtfTextBox));
        // Turning detection off for the box also releases the window, but the subclass object
        // stays with the document, so it can still be asked below.
        ClickableLinks::DisableAutoURLDetection(document->rtfTextBox, document->FormSubClass);
        QVERIFY(!document->FormSubClass->active());
        QVERIFY(!ClickableLinks::autoUrlDetection(document->rtfTextBox));
    }

    void subclassPassesOnUnlessTheHandlerAnswers()
    {
        QWidget window;
        QWidget other;
        // Declared after the two windows, so it is destroyed before them.
        clsSubClass subclass;
        QVERIFY(subclass.Enable(&window));
        QVERIFY(subclass.Enable(&other)); // already active: keeps the first window
        QCOMPARE(subclass.window(), &window);
        QVERIFY(window.property("objptr").isValid());

        QList<QEvent::Type> seen;
        long answer = clsSubClass::PassOn;
        // The handler holds `answer` by reference, so assigning to it later changes the reply
        // without connecting again. lRetVal arrives as PassOn; leaving that value there hands the
        // message on to the window.
        connect(&subclass, &clsSubClass::WMArrival, this, [&](QObject* hwnd, QEvent* uMsg, long* lRetVal) {
            QCOMPARE(hwnd, &window);
            QCOMPARE(*lRetVal, clsSubClass::PassOn);
            seen << uMsg->type();
            *lRetVal = answer;
        });
        window.setWindowTitle(QStringLiteral("one")); // passed on: the window handles it
        QVERIFY(seen.contains(QEvent::WindowTitleChange));

        // A handled message does not reach the window.
        answer = 1;
        QEvent hide(QEvent::Hide);
        QVERIFY(QCoreApplication::sendEvent(&window, &hide));

        seen.clear();
        subclass.Unsubclass();
        QVERIFY(!subclass.active());
        // The title has to differ from the one before, since Qt sends no change event for an equal
        // one.
        window.setWindowTitle(QStringLiteral("two"));
        QVERIFY(seen.isEmpty());                      // the window has its own handling back
        QVERIFY(window.property("objptr").isValid()); // the mark stays
        QVERIFY(subclass.Enable(&other));
        QCOMPARE(subclass.window(), &other);
    }

    // Taking the links out lays the text out again; a window that is closing must not wait for that
    // (seconds for a long document), while one that stays open is drawn again without them.
    void stoppingDetectionRedrawsOnlyAWindowThatStays()
    {
        QTest::keyClicks(f.box(), QStringLiteral("see www.example.com today"));
        // Link formats sit in the block's layout, not in the document's own text formats, so this
        // is where to look for them.
        QVERIFY(!f.box()->document()->firstBlock().layout()->formats().isEmpty()); // the link is drawn
        frmDocument* staying = f.active();
        QSignalSpy stayingRelaid(staying->rtfTextBox->document()->documentLayout(),
                                 &QAbstractTextDocumentLayout::update);
        ClickableLinks::DisableAutoURLDetection(staying->rtfTextBox, staying->FormSubClass);
        QVERIFY(!stayingRelaid.isEmpty());
        QVERIFY(staying->rtfTextBox->document()->firstBlock().layout()->formats().isEmpty());

        // A second document is needed, as detection on the first is now off.
        f.main()->runCommand(QStringLiteral("mnuFileNew"));
        frmDocument* closing = f.active();
        QVERIFY(closing != staying);
        QTest::keyClicks(closing->rtfTextBox, QStringLiteral("see www.example.com today"));
        // Made after the typing, so the updates that typing causes are not counted.
        QSignalSpy closingRelaid(closing->rtfTextBox->document()->documentLayout(),
                                 &QAbstractTextDocumentLayout::update);
        // Queued first, because the question comes up inside the close command; the typed text has
        // left the document unsaved.
        f.ui().answerMessage(UiServices::Answer::No); // "Save Changes?"
        f.main()->runCommand(QStringLiteral("mnuFileClose"));
        QVERIFY(f.active() != closing);
        QCOMPARE(closingRelaid.count(), 0);
    }

    void closingADocumentLeavesNoFilterBehind()
    {
        frmDocument* document = f.active();
        // A QPointer turns null when its object is destroyed, so it can still be asked once the
        // document has closed.
        QPointer<clsSubClass> subclass = document->FormSubClass.get();
        QVERIFY(subclass);
        f.main()->runCommand(QStringLiteral("mnuFileClose"));
        // Right after closing, the object may still await deletion but must have let go of its
        // window. QTRY_VERIFY then runs the event loop until it is gone.
        QVERIFY(subclass.isNull() || !subclass->active());
        QTRY_VERIFY(subclass.isNull());
    }
};

// Makes the QApplication and calls the private slots as tests. The .moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Links)
#include "tst_links.moc"
