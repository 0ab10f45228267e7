/*
 * Runs the modal dialog that enters or changes one contact on three tabs. The constructor builds
 * the tabs and then fills their lists; configureEdit() loads a stored contact and switches the
 * dialog to changing it. showContact() and contact() carry the values between the widgets and a
 * Contact, so a new field has to be added to both. Ok checks the fields, saves while waiting out a
 * short lock, and asks the user when the contact was changed or deleted meanwhile. flag and SrNo
 * decide whether a save changes a contact or adds one, and both are cleared when the dialog
 * closes.
 */
#include "addressbook/ui/frmAddress.h"

#include "addressbook/engine/BirthDate.h"
#include "addressbook/engine/ContactStore.h"
#include "addressbook/engine/modGetFunctions.h"
#include "addressbook/ui/DatabaseWait.h"
#include "addressbook/ui/modMainCombos.h"
#include "platform/IconProvider.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using A = UiServices::Answer;
using B = UiServices::Buttons;
using I = UiServices::Icon;

// Shown in a city box and its state box while no city is there to show. It is ordinary text to the
// rest of the dialog, so contact() passes it on as the city's name.
const QString Placeholder = QStringLiteral("..");

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// A row of a tab: the label, then the control, the label naming the control for assistive tools.
template <typename W> W* addRow(QGridLayout* grid, int row, const QString& label, W* control, const char* name)
{
    control->setObjectName(latin(name));
    control->setAccessibleName(label);
    auto* caption = new QLabel(label);
    caption->setBuddy(control);
    // Beside a multi-line box the label stays at its first line.
    const bool tall = qobject_cast<QPlainTextEdit*>(control) != nullptr;
    grid->addWidget(caption, row, 0, tall ? Qt::AlignTop : Qt::AlignVCenter);
    // The grid hands the control to the tab it lies on, which is why controls are created without
    // a parent.
    grid->addWidget(control, row, 1);
    return control;
}

// A maxLength of 0 leaves the box at Qt's own limit.
QLineEdit* lineEdit(int maxLength = 0)
{
    auto* edit = new QLineEdit;
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// A multi-line box that holds at most `limit` characters, as the older control's MaxLength did.
QPlainTextEdit* addressBox(int limit)
{
    auto* box = new QPlainTextEdit;
    // Tab moves to the next field, as in the single-line boxes, instead of being typed into the
    // address.
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 10);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        const QString text = box->toPlainText();
        if (text.size() <= limit)
            return;
        QTextCursor cursor = box->textCursor();
        // setPlainText() sends the cursor to the start, so its place is kept first. With a limit
        // of 100, pasting 10 characters at position 50 of a 95-character text gives 105; the last
        // 5 are cut and the cursor returns to 60. The inner setPlainText() triggers this handler
        // again, which then finds the text within the limit and returns.
        const int position = std::min(cursor.position(), limit);
        box->setPlainText(text.left(limit));
        cursor = box->textCursor();
        cursor.setPosition(position);
        box->setTextCursor(cursor);
    });
    return box;
}

// The picture in a tab's corner.
QLabel* picture(const char* icon)
{
    auto* label = new QLabel;
    label->setPixmap(IconProvider::themed(QString::fromLatin1(icon)).pixmap(48, 48));
    label->setAlignment(Qt::AlignTop | Qt::AlignRight);
    return label;
}

// The user may type a name that is not listed; NoInsert keeps it in the edit field without adding
// it to the list.
QComboBox* cityCombo()
{
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Read-only because the state follows from the city: showCityState() fills it, and contact() does
// not read it.
QLineEdit* stateBox()
{
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    return box;
}

} // namespace

frmAddress::frmAddress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddress"));
    setWindowTitle(tr("Contacts"));
    setWindowIcon(IconProvider::themed(QStringLiteral("contact-new")));
    // With CustomizeWindowHint the title bar gets just the parts named here, a title and a close
    // box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabContact"));
    m_tabs->addTab(buildNameTab(), tr("Name"));
    m_tabs->addTab(buildHomeTab(), tr("Home Details"));
    m_tabs->addTab(buildBusinessTab(), tr("Business Details"));

    cmdOk = new QPushButton(tr("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // None of the dialog's buttons is an auto-default one, so Enter in a field neither saves nor
    // closes.
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmAddress::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddress::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These fields are checked when the focus leaves them, see eventFilter(). The pointers are set
    // while the tabs are built, so this has to come after that.
    for (QWidget* w :
         {static_cast<QWidget*>(cboSalutation), static_cast<QWidget*>(cboGroup), static_cast<QWidget*>(txtBirthDate)})
        w->installEventFilter(this);

    fillLists();
}

frmAddress::~frmAddress() = default;

QWidget* frmAddress::buildNameTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    cboSalutation = addRow(grid, 0, tr("Salutation"), new QComboBox, "cboSalutation");
    cboSalutation->setEditable(true);
    cboSalutation->setInsertPolicy(QComboBox::NoInsert);
    cboSalutation->addItems(
        {QStringLiteral("Mr."), QStringLiteral("Miss."), QStringLiteral("Mrs."), QStringLiteral("M/S.")});
    // Adding items to an empty combo box selects the first one; this returns it to no salutation.
    cboSalutation->setCurrentIndex(-1);
    txtNickName = addRow(grid, 1, tr("Nick Name"), lineEdit(50), "txtNickName");
    txtName = addRow(grid, 2, tr("Full Name"), lineEdit(50), "txtName");
    cboGroup = addRow(grid, 3, tr("Group"), new QComboBox, "cboGroup");
    cboGroup->setEditable(true);
    cboGroup->setInsertPolicy(QComboBox::NoInsert);
    txtBirthDate = addRow(grid, 4, tr("Birth Date"), lineEdit(), "txtBirthDate");

    txtEmail = addRow(grid, 5, tr("E-Mail"), lineEdit(), "txtEmail");
    cmdAddEmail = new QPushButton(tr("&Add"));
    cmdAddEmail->setObjectName(QStringLiteral("cmdAddEmail"));
    cmdAddEmail->setAutoDefault(false);
    cmdRemoveEmail = new QPushButton(tr("&Remove"));
    cmdRemoveEmail->setObjectName(QStringLiteral("cmdRemoveEmail"));
    cmdRemoveEmail->setAutoDefault(false);
    auto* emailButtons = new QHBoxLayout;
    emailButtons->addWidget(cmdAddEmail);
    emailButtons->addWidget(cmdRemoveEmail);
    emailButtons->addStretch();
    grid->addLayout(emailButtons, 6, 1);
    lstEmails = new QListWidget;
    lstEmails->setObjectName(QStringLiteral("lstEmails"));
    lstEmails->setAccessibleName(tr("E-Mail addresses"));
    lstEmails->setFixedHeight(lstEmails->fontMetrics().lineSpacing() * 4 + 8);
    grid->addWidget(lstEmails, 7, 1);
    // contact() reads the list and not the box, so an address counts only once it is added here.
    // The box is then emptied and focused for the next one.
    connect(cmdAddEmail, &QPushButton::clicked, this, [this] {
        if (!txtEmail->text().isEmpty())
            lstEmails->addItem(txtEmail->text());
        txtEmail->clear();
        txtEmail->setFocus();
    });
    connect(cmdRemoveEmail, &QPushButton::clicked, this, [this] {
        const int row = lstEmails->currentRow();
        // The current row can remain set after its selection is gone, so both are tested.
        // takeItem() gives up ownership of the item, hence the delete.
        if (row >= 0 && lstEmails->item(row)->isSelected())
            delete lstEmails->takeItem(row);
    });

    txtComment = addRow(grid, 8, tr("Comments"), lineEdit(255), "txtComment");
    grid->addWidget(picture("avatar-default"), 0, 3, 4, 1);
    grid->setColumnMinimumWidth(1, 300);
    grid->setRowStretch(9, 1);
    return tab;
}

// The button has no parent yet; phoneRow() puts it into the grid, which hands it to the tab.
QPushButton* frmAddress::dialButton(const char* name)
{
    auto* button = new QPushButton(IconProvider::themed(QStringLiteral("call-start")), QString());
    button->setObjectName(latin(name));
    button->setToolTip(tr("Dial this number"));
    button->setAccessibleName(tr("Dial"));
    button->setAutoDefault(false);
    // Stays off until the suite has a dialler to hand the number to.
    button->setEnabled(false);
    return button;
}

namespace {

// A telephone box with its dial button beside it.
QLineEdit* phoneRow(QGridLayout* grid, int row, const QString& label, const char* name, QPushButton* dial)
{
    QLineEdit* edit = addRow(grid, row, label, lineEdit(), name);
    grid->addWidget(dial, row, 2);
    return edit;
}

} // namespace

QWidget* frmAddress::buildHomeTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    txtHAddress = addRow(grid, 0, tr("Address"), addressBox(100), "txtHAddress");
    cboHCity = addRow(grid, 1, tr("City/Town"), cityCombo(), "cboHCity");
    txtHState = addRow(grid, 2, tr("State/ County/ Province"), stateBox(), "txtHState");
    txtHZipCode = addRow(grid, 3, tr("Postal/ Zip Code"), lineEdit(), "txtHZipCode");
    txtHPhone1 = phoneRow(grid, 4, tr("Phone 1"), "txtHPhone1", dialButton("cmdDialHPhone1"));
    txtHPhone2 = phoneRow(grid, 5, tr("Phone 2"), "txtHPhone2", dialButton("cmdDialHPhone2"));
    txtHMobile = phoneRow(grid, 6, tr("Mobile"), "txtHMobile", dialButton("cmdDialHMobile"));
    grid->setRowStretch(7, 1);
    grid->addWidget(picture("go-home"), 0, 3, 4, 1);
    // activated is sent for the user's choice but not for setEditText(), so showContact() has to
    // call showCityState() itself.
    connect(cboHCity, &QComboBox::activated, this, [this] { showCityState(cboHCity, txtHState); });
    return tab;
}

QWidget* frmAddress::buildBusinessTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    txtBCompany = addRow(grid, 0, tr("Company"), lineEdit(50), "txtBCompany");
    txtBDepartment = addRow(grid, 1, tr("Department"), lineEdit(50), "txtBDepartment");
    txtBPost = addRow(grid, 2, tr("Post"), lineEdit(50), "txtBPost");
    txtBAddress = addRow(grid, 3, tr("Address"), addressBox(100), "txtBAddress");
    cboBCity = addRow(grid, 4, tr("City/Town"), cityCombo(), "cboBCity");
    txtBState = addRow(grid, 5, tr("State/ County/ Province"), stateBox(), "txtBState");
    txtBZipCode = addRow(grid, 6, tr("Postal/ Zip Code"), lineEdit(), "txtBZipCode");
    txtBPhone1 = phoneRow(grid, 7, tr("Phone 1"), "txtBPhone1", dialButton("cmdDialBPhone1"));
    txtBPhone2 = phoneRow(grid, 8, tr("Phone 2"), "txtBPhone2", dialButton("cmdDialBPhone2"));
    txtBFax = addRow(grid, 9, tr("Fax"), lineEdit(), "txtBFax");
    // Labelled as a mobile number, but the value is read from and written to the contact's bPager.
    txtBPager = phoneRow(grid, 10, tr("Mobile"), "txtBPager", dialButton("cmdDialBPager"));
    grid->setRowStretch(11, 1);
    grid->addWidget(picture("applications-office"), 0, 3, 4, 1);
    connect(cboBCity, &QComboBox::activated, this, [this] { showCityState(cboBCity, txtBState); });
    return tab;
}

void frmAddress::fillLists()
{
    // A list that cannot be read stays empty; "&Ok" then reports what the database says.
    (void)modMain::fillGroupList(cboGroup);
    for (auto [city, state] : {std::pair{cboBCity, txtBState}, std::pair{cboHCity, txtHState}}) {
        (void)modMain::fillCityList(city);
        // Only where filling the list left no city showing; the state box is then marked the same
        // way.
        if (city->currentText().isEmpty()) {
            city->setEditText(Placeholder);
            state->setText(Placeholder);
        }
    }
}

// Finds the state in two steps, city name to id and id to state. If either fails the state box is
// emptied without a message, and a blank city leaves it as it was.
void frmAddress::showCityState(QComboBox* city, QLineEdit* state)
{
    if (city->currentText().trimmed().isEmpty())
        return;
    Result<int> id = modGetFunctions::getCityId(city->currentText());
    // A failed first lookup passes its error on, so the second is not tried with an id that does
    // not exist.
    Result<QString> name = id ? modGetFunctions::getCityState(*id) : Result<QString>(id.error());
    state->setText(name ? *name : QString());
}

// Also called by askAboutConflict() to replace the entry with the version now in the book. On a
// failed load the error is returned and the fields and m_stored stay as they were.
Status frmAddress::configureEdit(qint64 vSrNo)
{
    flag = QStringLiteral("Modify");
    SrNo = vSrNo;
    Result<Contact> loaded = ContactStore::load(vSrNo);
    if (!loaded)
        return loaded.error();
    // The contact as it was read, which cmdOk_Click() passes to save() as the version it expects
    // to find.
    m_stored = std::make_unique<Contact>(*loaded);
    showContact(*loaded);
    return {};
}

void frmAddress::showContact(const Contact& c)
{
    // setEditText() shows a value even if the list does not contain it, as with a salutation typed
    // by hand.
    cboSalutation->setEditText(c.salutation);
    txtName->setText(c.name);
    txtNickName->setText(c.nickName);
    txtComment->setText(c.comment);
    txtBirthDate->setText(c.birthDate ? BirthDate::format(*c.birthDate) : QString());
    cboGroup->setEditText(c.groupName);
    // The list may still hold the addresses from an earlier load, and addItems() only appends.
    lstEmails->clear();
    lstEmails->addItems(c.emails);

    txtHAddress->setPlainText(c.hAddress);
    txtHZipCode->setText(c.hZipCode);
    txtHPhone1->setText(c.hPhone1);
    txtHPhone2->setText(c.hPhone2);
    txtHMobile->setText(c.hMobile);
    cboHCity->setEditText(c.hCity);

    txtBAddress->setPlainText(c.bAddress);
    txtBZipCode->setText(c.bZipCode);
    txtBPhone1->setText(c.bPhone1);
    txtBPhone2->setText(c.bPhone2);
    txtBFax->setText(c.bFax);
    txtBPager->setText(c.bPager);
    txtBCompany->setText(c.bCompany);
    txtBPost->setText(c.bPost);
    txtBDepartment->setText(c.bDepartment);
    cboBCity->setEditText(c.bCity);

    // Has to come after the city names are set, because the lookup reads them from the boxes.
    showCityState(cboHCity, txtHState);
    showCityState(cboBCity, txtBState);
}

Contact frmAddress::contact() const
{
    Contact c;
    c.salutation = cboSalutation->currentText();
    c.name = txtName->text();
    c.nickName = txtNickName->text();
    c.comment = txtComment->text();
    // An empty or unreadable date gives no birth date; it is not an error.
    c.birthDate = BirthDate::parse(txtBirthDate->text());
    c.groupName = cboGroup->currentText();
    for (int i = 0; i < lstEmails->count(); ++i)
        c.emails << lstEmails->item(i)->text();
    c.hAddress = txtHAddress->toPlainText();
    c.hCity = cboHCity->currentText();
    c.hZipCode = txtHZipCode->text();
    c.hPhone1 = txtHPhone1->text();
    c.hPhone2 = txtHPhone2->text();
    c.hMobile = txtHMobile->text();
    c.bAddress = txtBAddress->toPlainText();
    c.bCity = cboBCity->currentText();
    c.bZipCode = txtBZipCode->text();
    c.bPhone1 = txtBPhone1->text();
    c.bPhone2 = txtBPhone2->text();
    c.bFax = txtBFax->text();
    c.bPager = txtBPager->text();
    c.bCompany = txtBCompany->text();
    c.bPost = txtBPost->text();
    c.bDepartment = txtBDepartment->text();
    return c;
}

// Objects other than these three fields are ignored, and the comparison with them is what makes
// the cast below valid.
void frmAddress::checkField(QObject* field)
{
    if (field == cboSalutation || field == cboGroup) {
        modMain::matchComboEntry(static_cast<QComboBox*>(field), true);
    } else if (field == txtBirthDate) {
        // Parsing and formatting again brings a date into its one standard form. Text that is not
        // a date is removed, so the user sees that no birth date will be saved.
        const std::optional<QDate> date = BirthDate::parse(txtBirthDate->text());
        txtBirthDate->setText(date ? BirthDate::format(*date) : QString());
    }
}

void frmAddress::cmdOk_Click()
{
    // What was typed gets the check leaving its field gives, also when "&Ok" was reached by a click or
    // its access key, which leave the focus where it was. An empty list stays as the user left it.
    for (QComboBox* list : {cboSalutation, cboGroup})
        if (!list->currentText().isEmpty())
            checkField(list);
    checkField(txtBirthDate);
    // A name of blanks alone is refused. The field may be on a hidden tab, so its tab is brought
    // forward before it gets the focus.
    if (txtName->text().trimmed().isEmpty()) {
        ui().message(this, tr("Enter Name..."));
        m_tabs->setCurrentIndex(0);
        txtName->setFocus();
        return;
    }
    if (cboGroup->currentText().isEmpty())
        cboGroup->setEditText(QStringLiteral("Default"));
    // A city box left empty takes the first entry of its list; with an empty list it stays empty.
    for (QComboBox* city : {cboHCity, cboBCity}) {
        if (city->currentText().isEmpty() && city->count() > 0) {
            city->setCurrentIndex(0);
            city->setEditText(city->itemText(0));
        }
    }
    // Read once before the loop, so each further try saves the same values.
    const Contact entered = contact();
    // No target means a new contact. For a change, expected is the version loaded earlier, which
    // lets save() notice that someone else has changed the contact.
    std::optional<qint64> target = flag == u"Modify" ? std::optional<qint64>(SrNo) : std::nullopt;
    const Contact* expected = target ? m_stored.get() : nullptr;
    Result<qint64> saved = 0;
    // Each pass waits out a lock, then asks about a conflict. Say contact 12 was changed elsewhere
    // and the user chooses to overwrite: the next pass saves to 12 with no expected version. If 12
    // has been deleted by then and the user agrees again, the target is dropped too and the entry
    // is saved as a new contact.
    while (!(saved = DatabaseWait::whileBusy<qint64>([&] { return ContactStore::save(entered, target, expected); }))) {
        const Conflict answer = askAboutConflict(saved.error());
        if (answer == Conflict::Stop)
            return;
        // Any other error leaves the loop with saved still failed and is reported below.
        if (answer == Conflict::NotAConflict)
            break;
        expected = nullptr;
        if (answer == Conflict::SaveAsNew)
            target.reset();
    }
    if (!saved) {
        // A lock or a read-only book is not the fault of the entry, so it gets its own message and
        // the dialog stays open with Cancel still on.
        if (const QString why = DatabaseWait::cause(saved.error()); !why.isEmpty()) {
            ui().message(this, why + QStringLiteral("\r\n\r\n") + tr("What you entered is still here."), B::Ok,
                         I::Exclamation, tr("Not Saved"));
            return;
        }
        ui().message(this,
                     tr("There is an error in the data you entered,\r\nplease correct the entry and try again!\r\n"
                        "The most likely error is that you tried\r\nto enter a City/Town instead of selecting one\r\n"
                        "from the list.\r\nError Code:%1\r\nDetail:%2")
                         .arg(QString::number(saved.error().number), saved.error().description),
                     B::Ok, I::Critical, tr("Data Entry Error..."));
        cmdCancel->setEnabled(false);
        return;
    }
    // The dialog object may be shown again, so it must not go on pointing at the contact just
    // saved.
    SrNo = 0;
    flag.clear();
    accept();
}

// Turns a failed save into what the loop in cmdOk_Click() does next. Stop leaves the dialog open;
// NotAConflict hands the error back for the ordinary message.
frmAddress::Conflict frmAddress::askAboutConflict(const AppError& error)
{
    if (error.is(AppError::Domain::Application, ContactStore::ChangedMeanwhile)) {
        const A answer = ui().message(
            this,
            error.description + QStringLiteral("\r\n\r\n") +
                tr("Yes: save your version over theirs.\r\nNo: show their version instead (your changes are "
                   "dropped).\r\nCancel: go back to your changes."),
            B::YesNoCancel, I::Exclamation, tr("Contact Changed"));
        if (answer == A::Yes)
            return Conflict::Overwrite;
        if (answer == A::No) {
            // Loading again replaces both the fields and m_stored, so the next Ok is compared with
            // their version and not with the outdated one.
            if (Status reloaded = configureEdit(SrNo); !reloaded)
                ShowSystemError(reloaded.error(), this);
        }
        // Reached for No and for Cancel alike: in both cases nothing is saved now and the user
        // goes on in the dialog.
        return Conflict::Stop;
    }
    if (error.is(AppError::Domain::Application, ContactStore::DeletedMeanwhile)) {
        const A answer = ui().message(
            this, error.description + QStringLiteral("\r\n\r\n") + tr("Save your version as a new contact?"), B::YesNo,
            I::Exclamation, tr("Contact Deleted"));
        return answer == A::Yes ? Conflict::SaveAsNew : Conflict::Stop;
    }
    return Conflict::NotAConflict;
}

void frmAddress::cmdCancel_Click()
{
    SrNo = 0;
    flag.clear();
    // Named with its class because this dialog's own reject() calls this method; a plain reject()
    // would call back and forth without end.
    QDialog::reject();
}

void frmAddress::reject()
{
    // The close box closes also while "&Cancel" is off after a refused save: nothing was written then.
    cmdCancel_Click();
}

void frmAddress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the part of the screen that taskbars leave free. With 1920 by 1040
    // pixels at the origin and a dialog of 500 by 400, the centres are (959, 519) and (249, 199),
    // so it moves to (710, 320).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAddress::keyPressEvent(QKeyEvent* event)
{
    // QDialog would call reject() on Escape whatever the state of Cancel. Here Escape acts as the
    // button does, so it has no effect while Cancel is off.
    if (event->key() == Qt::Key_Escape) {
        if (cmdCancel->isEnabled())
            cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmAddress::eventFilter(QObject* watched, QEvent* event)
{
    // The focus also leaves a field when a popup opens or another window becomes active, so
    // checkField() has to bear being run repeatedly on the same text. The event itself is passed
    // on, since the widget needs it too.
    if (event->type() == QEvent::FocusOut)
        checkField(watched);
    return QDialog::eventFilter(watched, event);
}
