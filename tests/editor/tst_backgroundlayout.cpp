/*
 * Writes a text file of 3000 paragraphs, loads it into a shown RichTextBox and checks three
 * stages: layout unfinished right after loading, finished once events have run, and equal in size
 * to a clone laid out by a plain QTextEdit. One test body serves both rows; the second inserts
 * text at the start of the document while the work is still going on.
 */
#include "editor/BackgroundLayout.h"
#include "editor/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

// A large document is laid out between events; the result must be what Qt lays out at once.
class tst_BackgroundLayout : public QObject
{
    Q_OBJECT

private:
    static bool everyParagraphLaidOut(const QTextDocument* document)
    {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            if (!block.layout() || block.layout()->lineCount() == 0)
                return false;
        return true;
    }

    // Work counts as pending while a BackgroundLayout exists among the box's descendants, so the
    // wait below ends only when that object is gone.
    static bool layingOut(const RichTextBox& box)
    {
        const QList<QObject*> children = box.findChildren<QObject*>();
        return std::any_of(children.begin(), children.end(),
                           [](QObject* o) { return dynamic_cast<BackgroundLayout*>(o) != nullptr; });
    }

private slots:
    void laysOutEverything_data()
    {
        QTest::addColumn<bool>("editWhileLayingOut");
        QTest::newRow("untouched") << false;
        // Qt itself leaves paragraphs without a layout after an edit made while it lays out.
        QTest::newRow("edited while laying out") << true;
    }

    void laysOutEverything()
    {
        QFETCH(bool, editWhileLayingOut);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        {
            // The inner scope closes the file, which flushes it before LoadFile reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < 3000; ++i)
                file.write(QByteArray("Paragraph ") + QByteArray::number(i) + ": " +
                           QByteArray("lorem ipsum dolor sit amet ").repeated(2 + i % 9) + '\n');
        }
        RichTextBox box;
        box.setLineWrapMode(QTextEdit::FixedPixelWidth);
        box.setLineWrapColumnOrWidth(400);
        box.resize(480, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.LoadFile(path));
        QVERIFY(box.document()->characterCount() >= BackgroundLayout::MinimumCharacters);
        QVERIFY(layingOut(box));
        // This has to be checked before anything runs the event loop, or the layout could have
        // moved on already.
        QVERIFY(!everyParagraphLaidOut(box.document()));
        if (editWhileLayingOut) {
            QTextCursor cursor(box.document());
            cursor.insertText(QStringLiteral("Edited. "));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!layingOut(box), 60000);
        QVERIFY(everyParagraphLaidOut(box.document()));

        // The wrap mode and width must equal the box's, since other line breaks would give another
        // height.
        QTextEdit reference;
        reference.setLineWrapMode(QTextEdit::FixedPixelWidth);
        reference.setLineWrapColumnOrWidth(400);
        reference.setDocument(box.document()->clone(&reference));
        QCOMPARE(box.document()->documentLayout()->documentSize(),
                 reference.document()->documentLayout()->documentSize());
        // The scroll bar's maximum plus the visible height is the whole document's height, so a
        // range left from a partial layout fails here.
        QCOMPARE(box.verticalScrollBar()->maximum() + box.viewport()->height(),
                 qRound(box.document()->documentLayout()->documentSize().height()));
    }
};

QTEST_MAIN(tst_BackgroundLayout)
#include "tst_backgroundlayout.moc"
