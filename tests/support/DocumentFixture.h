#pragma once

#include "TestWorld.h"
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

// The suite started in a world of its own, with the editor's commands installed and Document 1 open
// and focused. start() in a test's init(), stop() in its cleanup(): stop() fails the test when a
// dialog came unscripted or a scripted answer was left over.
class DocumentFixture
{
public:
    void start();
    void stop();

    ScriptedUiServices& ui() { return m_world->ui(); }
    TestWorld& world() { return *m_world; }
    frmMain* main() { return m_main; }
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

private:
    void shutDown();

    std::unique_ptr<TestWorld> m_world;
    frmMain* m_main = nullptr;
};
