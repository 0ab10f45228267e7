#include "TestWorld.h"

#include "editor/PlainText.h"
#include "editor/RichTextBox.h"

#include <QTextCursor>
#include <QtTest>

// The rich-text control's members: positions over CR LF text, mixed selections, files.
class tst_RichTextBox : public QObject
{
    Q_OBJECT

    static void select(RichTextBox& box, int start, int length)
    {
        box.setSelStart(start);
        box.setSelLength(length);
    }

private slots:
    void textUsesCrLfAndPositionsFollowIt()
    {
        RichTextBox box;
        box.setText(QStringLiteral("first\r\nsecond\r\n\r\nfourth"));
        QCOMPARE(box.Text(), QStringLiteral("first\r\nsecond\r\n\r\nfourth"));
        const QString text = box.Text();
        for (const QString& word : {QStringLiteral("second"), QStringLiteral("fourth"), QStringLiteral("first")}) {
            const int at = int(text.indexOf(word));
            select(box, at, int(word.size()));
            QCOMPARE(box.SelStart(), at);
            QCOMPARE(box.SelLength(), int(word.size()));
            QCOMPARE(box.SelText(), word);
        }
        // A selection across a paragraph break counts the break as two characters.
        select(box, 3, 6);
        QCOMPARE(box.SelText(), QStringLiteral("st\r\nse"));
        QCOMPARE(box.SelLength(), 6);
        // Setting SelStart collapses the selection.
        box.setSelStart(2);
        QCOMPARE(box.SelLength(), 0);
    }

    void selectionPropertiesAreTriState()
    {
        RichTextBox box;
        box.setText(QStringLiteral("plain bold"));
        select(box, 6, 4);
        box.setSelBold(true);
        box.setSelItalic(true);
        QCOMPARE(box.SelBold(), std::optional<bool>(true));
        select(box, 0, 5);
        QCOMPARE(box.SelBold(), std::optional<bool>(false));
        select(box, 3, 5);
        QCOMPARE(box.SelBold(), std::nullopt);
        QCOMPARE(box.SelItalic(), std::nullopt);
        QCOMPARE(box.SelUnderline(), std::optional<bool>(false));
        box.setSelUnderline(true);
        QCOMPARE(box.SelUnderline(), std::optional<bool>(true));
        // Font size mixed after enlarging a part.
        select(box, 0, 2);
        box.setSelFontSize(20);
        select(box, 0, 10);
        QCOMPARE(box.SelFontSize(), std::nullopt);
        select(box, 0, 2);
        QCOMPARE(box.SelFontSize(), std::optional<double>(20));
    }

    void longSelectionsAcrossRuns_data()
    {
        // A paragraph of 60 runs of 5 characters, every 10th bold, then a plain one: selections longer
        // than a few words, starting inside a run, within and across the paragraphs.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<std::optional<bool>>("bold");
        QTest::newRow("plain stretch") << 56 << 40 << std::optional<bool>(false);
        QTest::newRow("into a bold run") << 56 << 46 << std::optional<bool>();
        QTest::newRow("inside one bold run") << 101 << 3 << std::optional<bool>(true);
        QTest::newRow("from inside a bold run") << 151 << 40 << std::optional<bool>();
        QTest::newRow("plain into the next paragraph") << 260 << 80 << std::optional<bool>(false);
        QTest::newRow("bold into the next paragraph") << 252 << 80 << std::optional<bool>();
    }

    void longSelectionsAcrossRuns()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(std::optional<bool>, bold);
        RichTextBox box;
        QTextCursor cursor(box.document());
        for (int run = 0; run < 60; ++run) {
            QTextCharFormat format;
            format.setFontWeight(run % 10 == 0 && run > 0 ? QFont::Bold : QFont::Normal);
            cursor.insertText(QStringLiteral("abcde"), format);
        }
        cursor.insertBlock();
        cursor.insertText(QString(100, u'p'), QTextCharFormat());
        // Read once elsewhere in the paragraph first, so a remembered run index is what answers.
        select(box, 1, 40);
        QCOMPARE(box.selectionFormat().bold, std::optional<bool>(false));
        select(box, start, length);
        QCOMPARE(box.selectionFormat().bold, bold);
        QCOMPARE(box.SelBold(), bold);
        // After an edit the index is built again: bold text typed into the plain start now shows.
        QTextCharFormat strong;
        strong.setFontWeight(QFont::Bold);
        QTextCursor typing(box.document());
        typing.setPosition(10);
        typing.insertText(QStringLiteral("BBBBB"), strong);
        select(box, 1, 40);
        QCOMPARE(box.selectionFormat().bold, std::optional<bool>());
    }

    void paragraphPropertiesInMillimetres()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one\ntwo\nthree"));
        select(box, 0, 3);
        box.setSelIndent(10);
        box.setSelRightIndent(5);
        box.setSelAlignment(2);
        QVERIFY(qAbs(*box.SelIndent() - 10) < 0.01);
        QVERIFY(qAbs(*box.SelRightIndent() - 5) < 0.01);
        QCOMPARE(box.SelAlignment(), std::optional<int>(2));
        select(box, 0, 8); // one and two
        QCOMPARE(box.SelIndent(), std::nullopt);
        QCOMPARE(box.SelAlignment(), std::nullopt);
        box.setSelBullet(true);
        QCOMPARE(box.SelBullet(), std::optional<bool>(true));
        select(box, 5, 7); // two and three
        QCOMPARE(box.SelBullet(), std::nullopt);
        select(box, 0, 3);
        box.setSelBullet(false);
        QCOMPARE(box.SelBullet(), std::optional<bool>(false));
    }

    void plainTextEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("caf\u00e9 \u20ac");
        QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbfhi") << QStringLiteral("hi");
        QTest::newRow("windows-1252") << QByteArray("\x93quoted\x94 caf\xe9 \x80")
                                      << QStringLiteral("\u201cquoted\u201d caf\u00e9 \u20ac");
        QTest::newRow("crlf") << QByteArray("a\r\nb") << QStringLiteral("a\r\nb");
    }

    void plainTextEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TestWorld world;
        const QString path = world.writeFile(QStringLiteral("in.txt"), bytes);
        RichTextBox box;
        QVERIFY(box.LoadFile(path));
        QCOMPARE(box.Text(), text);
        const QString out = world.path(QStringLiteral("out.txt"));
        QVERIFY(box.SaveFile(out, RichTextBox::PlainTextKind));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        QCOMPARE(PlainText::decode(saved).text, PlainText::decode(text.toUtf8()).text);
        QCOMPARE(saved.contains("\r\n"), bytes.contains("\r\n")); // line ends kept as the file had them
        QVERIFY(!saved.startsWith("\xef\xbb\xbf"));
    }

    void richTextSurvivesSaveAndLoad()
    {
        TestWorld world;
        RichTextBox box;
        box.setText(QStringLiteral("Heading\nBody text\u00e9\u4e2d"));
        select(box, 0, 7);
        box.setSelBold(true);
        box.setSelFontSize(16);
        box.setSelAlignment(2);
        select(box, 9, 4);
        box.setSelItalic(true);
        box.setSelColor(QColor(200, 0, 0));
        const QString path = world.path(QStringLiteral("round.rtf"));
        QVERIFY(box.SaveFile(path, RichTextBox::RichText));

        RichTextBox again;
        QVERIFY(again.LoadFile(path));
        QCOMPARE(again.Text(), box.Text());
        select(again, 0, 7);
        QCOMPARE(again.SelBold(), std::optional<bool>(true));
        QCOMPARE(again.SelFontSize(), std::optional<double>(16));
        QCOMPARE(again.SelAlignment(), std::optional<int>(2));
        select(again, 9, 4);
        QCOMPARE(again.SelItalic(), std::optional<bool>(true));
        QCOMPARE(again.SelColor(), std::optional<QColor>(QColor(200, 0, 0)));
        QCOMPARE(again.TextRTF(), box.TextRTF());
    }

    void insertingRtfAtTheSelection()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one X three"));
        select(box, 4, 1);
        box.setSelRTF(QStringLiteral("{\\rtf1\\ansi {\\b two}}"));
        QCOMPARE(box.Text(), QStringLiteral("one two three"));
        select(box, 4, 3);
        QCOMPARE(box.SelBold(), std::optional<bool>(true));
        select(box, 0, 3);
        box.setSelRTF(QStringLiteral("1"));
        QCOMPARE(box.Text(), QStringLiteral("1 two three"));
    }
};

QTEST_MAIN(tst_RichTextBox)
#include "tst_richtextbox.moc"
