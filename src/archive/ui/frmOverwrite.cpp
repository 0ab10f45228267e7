/*
 * Asks whether an existing file may be replaced and turns the reply into a code for the unzip
 * library. Each button passes its Reply to answer(), which records it with the check box state and
 * closes the dialog; replaceCode() then combines the two.
 */
#include "archive/ui/frmOverwrite.h"

#include "archive/ziplib/InfoZipApi.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmOverwrite::frmOverwrite(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOverwrite"));
    setWindowTitle(tr("File Exists"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setWordWrap(true);
    lblCaption->setMinimumWidth(320);
    chkAllFiles = new QCheckBox(tr("&Apply to All Files"), this);
    chkAllFiles->setObjectName(QStringLiteral("chkAllFiles"));
    cmdYes = new QPushButton(tr("&Yes"), this);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    cmdNo = new QPushButton(tr("&No"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    // No is the default, so Enter does not overwrite by accident.
    cmdNo->setDefault(true);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this, Yes or Cancel would become the default on getting the focus, and Enter would
    // press it instead of No.
    for (QPushButton* button : {cmdYes, cmdCancel})
        button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(lblCaption, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAllFiles);
    buttons->addStretch();
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(cmdYes, &QPushButton::clicked, this, [this] { answer(Reply::Yes); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { answer(Reply::No); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { answer(Reply::Cancel); });
}

void frmOverwrite::setTheCaption(const QString& text)
{
    lblCaption->setText(text);
    lblCaption->setAccessibleName(text);
}

void frmOverwrite::answer(Reply reply)
{
    // Stored before accept() or reject(), since these end the dialog and the caller may read the
    // result straight after.
    m_response = reply;
    // Cancel stops every later question too.
    m_applyToAll = reply == Reply::Cancel || chkAllFiles->isChecked();
    if (reply == Reply::Cancel)
        reject();
    else
        accept();
}

int frmOverwrite::replaceCode() const
{
    // Yes with the box ticked gives kReplaceAll, without it kReplaceYes; No gives kReplaceNone or
    // kReplaceNo. Cancel gives kReplaceNone whatever the box says.
    switch (m_response) {
    case Reply::Yes:
        return m_applyToAll ? infozip::kReplaceAll : infozip::kReplaceYes;
    case Reply::No:
        return m_applyToAll ? infozip::kReplaceNone : infozip::kReplaceNo;
    case Reply::Cancel:
        break;
    }
    return infozip::kReplaceNone;
}
