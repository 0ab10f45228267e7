/*
 * Builds a modal password dialog and holds its result until the caller reads it. The constructor
 * lays out the masked field, a note and the two buttons; OK goes to ok(), while Cancel goes
 * straight to reject(). The result counts as cancelled until ok() has taken a non-empty text, so
 * closing the window any other way needs no code of its own.
 */
#include "archive/ui/frmPassword.h"

#include "platform/UiServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmPassword::frmPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(tr("Enter Password"));
    // This replaces the whole set of window flags, so each title bar part that is wanted has to be
    // named here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    const QIcon keyIcon =
        QIcon::fromTheme(QStringLiteral("dialog-password"), style()->standardIcon(QStyle::SP_MessageBoxInformation));
    setWindowIcon(keyIcon);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(keyIcon.pixmap(32, 32));
    auto* label = new QLabel(tr("Password:"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(254);
    txtPassword->setAccessibleName(tr("Password:"));
    label->setBuddy(txtPassword);
    auto* note = new QLabel(tr("Note: the password will be applied to files you subsequently extract from this "
                               "archive, and will be automatically cleated when the archive is closed."),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons in a QDialog are auto-default; without this, Enter would press Cancel while it has
    // the focus, instead of OK.
    cmdCancel->setAutoDefault(false);

    auto* entry = new QHBoxLayout;
    entry->addWidget(icon, 0, Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    fields->addWidget(label);
    fields->addWidget(txtPassword);
    fields->addWidget(note);
    entry->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtPassword->setFocus();
}

// Blanks at both ends are dropped: "  abc " becomes "abc", and blanks alone count as no password,
// which keeps the dialog open for another try.
void frmPassword::ok()
{
    const QString text = txtPassword->text().trimmed();
    if (text.isEmpty()) {
        ui().message(this, tr("Please enter a password."), UiServices::Buttons::Ok, UiServices::Icon::Information);
        txtPassword->setFocus();
        return;
    }
    // Both results are stored before accept(), which ends the caller's exec().
    m_password = text;
    m_cancelled = false;
    accept();
}
