/*
 * Runs the modal dialog that edits the stored FTP account profiles and lets the user pick one to
 * connect with. The profiles are held in memory as a fixed array of slots; the list shows the
 * slots read from disk, and the text boxes show one of them. CurrentProfile links the two: a click
 * on a row sets it, and a save writes the boxes into that slot, stores the whole array and reads
 * it back. The accessors return what is in the boxes, so edits that were never saved are also what
 * a caller gets.
 */
#include "ftp/ui/frmFTPAccounts.h"

#include "platform/IconProvider.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

using Icon = UiServices::Icon;
using Buttons = UiServices::Buttons;

} // namespace

frmFTPAccounts::frmFTPAccounts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFTPAccounts"));
    setWindowTitle(tr("Nubo-FTP Account Profiles"));
    setModal(true);

    auto* grid = new QGridLayout(this);
    const auto field = [&](int row, const char* name, const QString& caption) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    txtAccount = field(0, "txtAccount", tr("Account Profile Name:"));
    txtServer = field(1, "txtServer", tr("Server:"));
    txtUserName = field(2, "txtUserName", tr("User Name:"));
    txtPassword = field(3, "txtPassword", tr("Password:"));
    txtPassword->setEchoMode(QLineEdit::Password);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    auto* listLabel = new QLabel(tr("Currently Stored Profiles:"), this);
    listLabel->setBuddy(List1);
    grid->addWidget(listLabel, 0, 2);
    // Spans rows 1 to 4, so the list stands beside the server, user name and password boxes and
    // the button row.
    grid->addWidget(List1, 1, 2, 4, 1);

    const auto picture = [this](const char* name, const char* icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(IconProvider::themed(QLatin1String(icon)));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        return button;
    };
    OKButton = picture("OKButton", "network-transmit-receive", tr("Connect to This Account Profile"));
    cmdSave = picture("cmdSave", "document-save", tr("Save Changes"));
    CancelButton = new QPushButton(tr("Done"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 4, 0, 1, 2);

    Label3 = new QLabel(tr("Record 0 (Zero) is the default Account Profile."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(Label3, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // itemClicked comes from the user's click only, so refilling the list in code never overwrites
    // the boxes.
    connect(List1, &QListWidget::itemClicked, this, &frmFTPAccounts::List1_Click);
    connect(cmdSave, &QToolButton::clicked, this, &frmFTPAccounts::cmdSave_Click);
    connect(OKButton, &QToolButton::clicked, this, &frmFTPAccounts::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Loading needs the boxes and the list to exist already. It can also show a message box, which
    // then appears before the dialog itself.
    Form_Load();
    setFixedSize(sizeHint());
}

QString frmFTPAccounts::account() const
{
    return txtAccount->text();
}

QString frmFTPAccounts::server() const
{
    return txtServer->text();
}

QString frmFTPAccounts::userName() const
{
    return txtUserName->text();
}

QString frmFTPAccounts::password() const
{
    return txtPassword->text();
}

void frmFTPAccounts::Form_Load()
{
    readProfiles();
    fillList();
    showProfile(0);
    CurrentProfile = 0;
}

// Resets the slots, the count and the suspect flag first, so it can run again after a save without
// leaving anything from the earlier read.
void frmFTPAccounts::readProfiles()
{
    const QString path = FtpProfiles::defaultPath();
    // Every slot exists even when fewer records are read; the rest stay default-constructed.
    m_profiles = QList<FtpProfile>(FtpProfiles::Count);
    m_recordsRead = 0;
    m_fileSuspect = false;
    const Result<FtpProfiles::Contents> contents = FtpProfiles::read(path, m_protector);
    if (!contents) {
        // Returning here leaves no records, so the list is empty and slot 0 shows as a default
        // profile.
        m_fileSuspect = true;
        ui().message(this, tr("The saved account profiles cannot be read: %1").arg(contents.error().description),
                     Buttons::Ok, Icon::Exclamation, windowTitle());
        return;
    }
    // Records go into slots in the order read: three records fill slots 0 to 2 and m_recordsRead
    // ends at 3. The list row is therefore also the slot index.
    for (const FtpProfile& profile : contents->records)
        m_profiles[m_recordsRead++] = profile;
    if (contents->damage) {
        m_fileSuspect = true;
        ui().message(this,
                     tr("The saved account profiles file %1 is damaged at line %2 (%3). The profiles before that "
                        "line are listed; the file is replaced only when you save and agree to it.")
                         .arg(path)
                         .arg(contents->damage->line)
                         .arg(contents->damage->reason),
                     Buttons::Ok, Icon::Exclamation, windowTitle());
    }
}

void frmFTPAccounts::fillList()
{
    List1->clear();
    for (int k = 0; k < m_recordsRead; ++k)
        List1->addItem(QString::number(m_profiles[k].number) + QStringLiteral(":  ") + m_profiles[k].name);
}

void frmFTPAccounts::showProfile(int index)
{
    const FtpProfile& profile = m_profiles[index];
    txtAccount->setText(profile.name);
    txtServer->setText(profile.server);
    txtUserName->setText(profile.userName);
    txtPassword->setText(profile.password);
}

// Clearing the list leaves no current row (-1), hence the lower bound check.
void frmFTPAccounts::List1_Click()
{
    const int row = List1->currentRow();
    if (row < 0 || row >= m_profiles.size())
        return;
    showProfile(row);
    CurrentProfile = row;
}

void frmFTPAccounts::cmdSave_Click()
{
    // The write below replaces the file with the slots in memory, so records after the damaged
    // line would be lost. Any answer but Yes leaves both file and slots untouched.
    if (m_fileSuspect &&
        ui().message(this,
                     tr("The saved account profiles file %1 is damaged or could not be read. Replace it with the "
                        "profiles listed here?")
                         .arg(FtpProfiles::defaultPath()),
                     Buttons::YesNo, Icon::Exclamation, windowTitle()) != UiServices::Answer::Yes)
        return;
    FtpProfile& entry = m_profiles[CurrentProfile];
    // Keeps the stored number equal to the slot index.
    entry.number = CurrentProfile;
    entry.name = txtAccount->text();
    entry.server = txtServer->text();
    entry.userName = txtUserName->text();
    entry.password = txtPassword->text();
    const Status saved = FtpProfiles::write(FtpProfiles::defaultPath(), m_profiles, m_protector);
    // On failure the edits stay in the slot and the boxes, and the list keeps its old text.
    if (!saved) {
        ShowSystemError(saved.error(), this);
        return;
    }
    // Reading back also clears m_fileSuspect if the new file reads well, so the next save does not
    // ask again. CurrentProfile is kept, so that save goes to the same slot although the refilled
    // list has no selection.
    readProfiles();
    fillList();
    ui().message(this, tr("Changes to Record Saved."), Buttons::Ok, Icon::Information, tr("Record Saved.."));
}

void frmFTPAccounts::OKButton_Click()
{
    // Set before accept() ends the dialog; Done goes through reject() and leaves it alone.
    m_connect = true;
    accept();
}
