#pragma once

#include "TestWorld.h"

#include "editor/DocumentCommands.h"
#include "editor/RichTextBox.h"
#include "editor/frmDocument.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The suite started in a world of its own, with the editor's commands installed and Document 1 open.
class DocumentFixture
{
public:
    void start()
    {
        m_world = std::make_unique<TestWorld>();
        SettingsStore::save(mMain::AppName, QStringLiteral("Options"), QStringLiteral("Show Splash at Startup"),
                            QStringLiteral("0"));
        QVERIFY(mMain::Main([](frmMain& main) { DocumentCommands::install(main); }));
        m_main = mMain::mainWindow();
        QVERIFY(active());
        // Menu shortcuts reach only the active window.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        box()->setFocus();
    }

    void stop()
    {
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        QCOMPARE(ui().pendingAnswers(), 0);
        // Nothing to ask on closing: the documents were only test material.
        for (QWidget* child : m_main->childWindows())
            if (auto* document = qobject_cast<frmDocument*>(child))
                document->doclengthupdate();
        mMain::Shutdown();
        m_world.reset();
    }

    ScriptedUiServices& ui() { return m_world->ui(); }
    TestWorld& world() { return *m_world; }
    frmMain* main() { return m_main; }
    frmDocument* active() { return DocumentCommands::activeDocument(*m_main); }
    RichTextBox* box() { return active()->rtfTextBox; }

    // The document's paragraphs, one a line.
    void setParagraphs(const QStringList& paragraphs) { box()->setPlainText(paragraphs.join(u'\n')); }
    // Selects [start, end) of the document (document positions).
    void select(int start, int end)
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    QTextBlock paragraph(int number) { return box()->document()->findBlockByNumber(number); }

    // Runs `action` when the next modal dialog of type T is up.
    template <typename T>
    void whenModal(QObject* context, std::function<void(T*)> action)
    {
        auto* poll = new QTimer(context);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, context, [poll, action] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                action(dialog);
            }
        });
        poll->start();
    }

private:
    std::unique_ptr<TestWorld> m_world;
    frmMain* m_main = nullptr;
};
