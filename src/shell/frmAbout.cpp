/*
 * Builds and paints a frameless modal about box with the version, a disclaimer and two buttons.
 * The constructor loads the picture first because the dialog's fixed size comes from it, and
 * paintEvent() later draws that same picture behind the transparent labels. showEvent() centres
 * the box on its parent. OK closes the dialog, while System Info hands over to SystemInfoLauncher
 * and leaves it open.
 */
#include "shell/frmAbout.h"

#include "shell/SystemInfoLauncher.h"
#include "shell/mMain.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The picture path below points into these resources, so they are initialised before it is
    // loaded.
    initShellResources();
    m_picture = QPixmap(QStringLiteral(":/pictures/about.png"));
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Velmora"));
    setModal(true);
    // Without the picture the dialog still gets a usable size, and paintEvent() fills it with a
    // plain colour.
    setFixedSize(m_picture.isNull() ? QSize(400, 300) : m_picture.size());

    const QString white = QStringLiteral("color: white; font-weight: bold; background: transparent;");
    lblVersion = new QLabel(tr("Version %1").arg(mMain::versionText()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setStyleSheet(white);

    lblDescription = new QLabel(tr("A Combination of Useful Tools in One Application."), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    // Created but hidden, and not added to the layout, so it takes no room.
    lblDescription->hide();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: white; background: white;"));
    line->setFixedHeight(1);

    lblDisclaimer =
        new QLabel(tr("Copyright \u00A9 Quennix. All rights reserved. This program is provided as is, without "
                      "warranty of any kind."),
                   this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setAlignment(Qt::AlignCenter);
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setStyleSheet(white);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdSysInfo = new QPushButton(tr("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Keeps this button from becoming the default when it gets the focus, so OK remains the
    // default.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { SystemInfoLauncher::start(this); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* layout = new QVBoxLayout(this);
    // Stretches of 3 above the version and 1 below it push the text towards the lower part of the
    // picture.
    layout->addStretch(3);
    layout->addWidget(lblVersion);
    layout->addStretch(1);
    layout->addWidget(line);
    layout->addWidget(lblDisclaimer);
    layout->addLayout(buttons);
    layout->setContentsMargins(16, 16, 16, 16);
}

void frmAbout::showEvent(QShowEvent* event)
{
    // With the owner's centre at (500, 400) and a 400 x 300 dialog, rect().center() is (199, 149)
    // and the dialog moves to (301, 251). Without a parent its position is left as it is.
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void frmAbout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), QColor(0x1d, 0x3b, 0x53));
    else
        painter.drawPixmap(rect(), m_picture);
}
