/*
 * Builds a modal options dialog around one check box that mirrors mMain::ShowSplashAtStartup. The
 * constructor lays out the widgets and fills the box from that shared value; apply() writes the
 * choice to the settings store and then back to the shared value. OK and Apply both go through
 * apply(), while Cancel only rejects, so a choice not yet applied is dropped.
 */
#include "shell/frmOptions.h"

#include "platform/SettingsStore.h"
#include "shell/ErrorBoxes.h"
#include "shell/mMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Options"));
    setModal(true);

    auto* startUp = new QGroupBox(tr("Start Up Options"), this);
    chkSplashTime = new QCheckBox(tr("Show Splash Screen at Start Up"), startUp);
    chkSplashTime->setObjectName(QStringLiteral("chkSplashTime"));
    (new QVBoxLayout(startUp))->addWidget(chkSplashTime);

    auto* defaults = new QGroupBox(tr("Defaults"), this);
    // The group has no children, so without a minimum height it would shrink to little more than
    // its title.
    defaults->setMinimumHeight(60);

    auto* help = new QGroupBox(tr("Help"), this);
    auto* helpText = new QLabel(tr("Make your choices then click Apply or OK to apply your choices. "
                                   "Selecting OK also closes this page. Cancel closes this page "
                                   "without saving your changes."),
                                help);
    helpText->setWordWrap(true);
    (new QVBoxLayout(help))->addWidget(helpText);

    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(tr("&Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // Push buttons in a dialog are auto-default unless told otherwise; with this off, Enter in the
    // check box presses none of them.
    for (QPushButton* b : {cmdOK, cmdCancel, cmdApply})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::apply);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startUp);
    layout->addWidget(defaults);
    layout->addWidget(help);
    layout->addLayout(buttons);
    setFixedWidth(420);

    // Only 1 counts as on, the same test Main() makes: a stored 2 shows an empty box, and applying
    // that writes 0.
    chkSplashTime->setChecked(mMain::ShowSplashAtStartup == 1);
}

void frmOptions::apply()
{
    const int value = chkSplashTime->isChecked() ? 1 : 0;
    const Status saved = SettingsStore::save(mMain::AppName, QStringLiteral("Options"),
                                             QStringLiteral("Show Splash at Startup"), QString::number(value));
    if (!saved) {
        ShowSystemError(saved.error(), this);
        return;
    }
    // Reached only after the save worked, so a failed save leaves the shared value as it was.
    mMain::ShowSplashAtStartup = value;
}
