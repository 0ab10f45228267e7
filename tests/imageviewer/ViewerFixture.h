#pragma once

#include "FindControl.h"
#include "SuiteFixture.h"
#include "WhenModal.h"

#include "imageviewer/ui/ImageArea.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/modImageMain.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QtTest>

#include <memory>

// The whole suite, the viewer opened from the main window's command.
class ViewerFixture : public SuiteFixture
{
public:
    static QString data(const QString& relative) { return QStringLiteral(VELMORA_TEST_DATA "/images/") + relative; }

    // `arguments` is the suite's command line.
    void start(const QStringList& arguments = {})
    {
        QVERIFY(SuiteFixture::start(arguments));
        main()->resize(1100, 800);
        QVERIFY(activate());
        QVERIFY(main()->runCommand(QStringLiteral("mnuimagevieweropen")));
        QVERIFY(viewer());
        viewer()->setFocus();
    }

    void stop()
    {
        if (viewer())
            QTRY_VERIFY(!viewer()->loading());
        SuiteFixture::stop();
    }

    frmImageMain* viewer() { return modImageMain::viewer(); }
    ImageViewerModel& model() { return viewer()->model(); }
    ImageArea* area() { return control<ImageArea>(viewer(), "Image1"); }
    QMdiSubWindow* frame() { return qobject_cast<QMdiSubWindow*>(viewer()->parentWidget()); }
    double tpp() const { return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }
    // The viewer's outer size in twips.
    QSizeF windowTwips() { return QSizeF(frame()->width() * tpp(), frame()->height() * tpp()); }

    QAction* action(const QString& name) { return viewer()->findChild<QAction*>(name); }
    void trigger(const QString& name)
    {
        QAction* entry = action(name);
        QVERIFY2(entry, qPrintable(name));
        entry->trigger();
    }
    // Opens `path` through File > Open and waits until the picture is shown (or, when a report is
    // expected, until that has been answered).
    void open(const QString& path, bool reportExpected = false)
    {
        ui().answerFile(path);
        if (reportExpected)
            ui().answerMessage(UiServices::Answer::Ok);
        trigger(QStringLiteral("mnuOpen"));
        QTRY_VERIFY(!viewer()->loading());
    }
};
