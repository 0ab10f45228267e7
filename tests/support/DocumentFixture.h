#pragma once

#include "SuiteFixture.h"
#include "WhenModal.h"

#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The whole suite with Document 1 open and focused, for tests of the main window and documents.
class DocumentFixture : public SuiteFixture
{
public:
    void start();

    frmDocument* active();
    RichTextBox* box();

    // The document's paragraphs, one a line.
    void setParagraphs(const QStringList& paragraphs);
    // Selects [start, end) of the document (document positions).
    void select(int start, int end);
    QTextBlock paragraph(int number);
    // A file's bytes, empty when it cannot be read.
    static QByteArray read(const QString& path);

    // Runs `action` when the next modal dialog of type T is up.
    template <typename T> void whenModal(QObject* context, std::function<void(T*)> action)
    {
        ::whenModal<T>(context, std::move(action));
    }
};
