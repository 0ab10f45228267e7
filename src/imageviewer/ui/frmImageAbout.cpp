/*
 * Builds the whole dialog in its constructor: an icon beside the program's name and version, with
 * a Close button below that ends the dialog through QDialog::accept. The widgets and layouts
 * belong to the dialog, which deletes them with itself.
 */
#include "imageviewer/ui/frmImageAbout.h"

#include "platform/IconProvider.h"
#include "shell/mMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmImageAbout::frmImageAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageAbout"));
    setWindowTitle(tr("About-Nubo ImageViewer"));

    auto* icon = new QLabel(this);
    icon->setPixmap(IconProvider::themed(QStringLiteral("image-x-generic")).pixmap(48, 48));
    auto* name = new QLabel(tr("Nubo ImageViewer"), this);
    QFont bold = name->font();
    bold.setBold(true);
    // The size is derived from the font the label already has, so it follows the desktop's
    // setting: 10 points become 13.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    auto* version = new QLabel(tr("Version %1").arg(mMain::versionText()), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog keeps to the layout's size hint, so it cannot be resized and still fits longer
    // translated texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
