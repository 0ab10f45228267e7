#pragma once

#include "platform/Result.h"

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct Contact;

// The contact editor: one contact's name data, e-mail addresses, home and business details on three
// tabs. "&Ok" saves all of it or, when the database refuses a row, nothing.
class frmAddress : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddress(QWidget* parent = nullptr);
    ~frmAddress() override;

    // "New" for a new contact, "Modify" for an existing one; empty after OK or Cancel.
    QString flag;
    // The contact being edited; 0 after OK or Cancel.
    qint64 SrNo = 0;

    // Loads contact `vSrNo` for change.
    Status configureEdit(qint64 vSrNo);

    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // The check a field gets when it loses the focus.
    void checkField(QObject* field);
    QWidget* buildNameTab();
    QWidget* buildHomeTab();
    QWidget* buildBusinessTab();
    QPushButton* dialButton(const char* name);
    void showCityState(QComboBox* city, QLineEdit* state);
    void fillLists();
    Contact contact() const;
    void showContact(const Contact& c);
    // After a refused save that met another change of the contact: what the user wants done.
    enum class Conflict { NotAConflict, Overwrite, SaveAsNew, Stop };
    Conflict askAboutConflict(const AppError& error);

    // The contact as it was stored when the editor loaded it; a save compares it with the stored rows.
    std::unique_ptr<Contact> m_stored;

    QTabWidget* m_tabs = nullptr;
    QComboBox* cboSalutation = nullptr;
    QLineEdit* txtNickName = nullptr;
    QLineEdit* txtName = nullptr;
    QComboBox* cboGroup = nullptr;
    QLineEdit* txtBirthDate = nullptr;
    QLineEdit* txtEmail = nullptr;
    QPushButton* cmdAddEmail = nullptr;
    QPushButton* cmdRemoveEmail = nullptr;
    QListWidget* lstEmails = nullptr;
    QLineEdit* txtComment = nullptr;

    QPlainTextEdit* txtHAddress = nullptr;
    QComboBox* cboHCity = nullptr;
    QLineEdit* txtHState = nullptr;
    QLineEdit* txtHZipCode = nullptr;
    QLineEdit* txtHPhone1 = nullptr;
    QLineEdit* txtHPhone2 = nullptr;
    QLineEdit* txtHMobile = nullptr;

    QLineEdit* txtBCompany = nullptr;
    QLineEdit* txtBDepartment = nullptr;
    QLineEdit* txtBPost = nullptr;
    QPlainTextEdit* txtBAddress = nullptr;
    QComboBox* cboBCity = nullptr;
    QLineEdit* txtBState = nullptr;
    QLineEdit* txtBZipCode = nullptr;
    QLineEdit* txtBPhone1 = nullptr;
    QLineEdit* txtBPhone2 = nullptr;
    QLineEdit* txtBFax = nullptr;
    QLineEdit* txtBPager = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
