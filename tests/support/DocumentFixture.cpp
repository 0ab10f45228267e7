#include "DocumentFixture.h"

#include "editor/DocumentCommands.h"
#include "editor/frmDocument.h"

#include <QtTest>

void DocumentFixture::start()
{
    QVERIFY(SuiteFixture::start());
    QVERIFY(active());
    // Menu shortcuts reach only the active window.
    QVERIFY(activate());
    box()->setFocus();
}

frmDocument* DocumentFixture::active()
{
    return DocumentCommands::activeDocument(*main());
}

RichTextBox* DocumentFixture::box()
{
    return active()->rtfTextBox;
}

void DocumentFixture::setParagraphs(const QStringList& paragraphs)
{
    box()->setPlainText(paragraphs.join(u'\n'));
}

void DocumentFixture::select(int start, int end)
{
    QTextCursor cursor = box()->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    box()->setTextCursor(cursor);
}

QTextBlock DocumentFixture::paragraph(int number)
{
    return box()->document()->findBlockByNumber(number);
}

QByteArray DocumentFixture::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
