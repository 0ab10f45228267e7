#pragma once

#include "addressbook/engine/AddressBookRules.h"
#include "addressbook/engine/AddressLists.h"
#include "addressbook/engine/ContactFilter.h"
#include "addressbook/ui/AddressListView.h"
#include "platform/Result.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class AddressBookMenus;
class QAction;
class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The address book: a tree of groups, cities and counties/states/provinces on the left, and a list of
// contacts or of one lookup table on the right, narrowed by the letter buttons above it.
class frmAddressBook : public QWidget
{
    Q_OBJECT

public:
    explicit frmAddressBook(QWidget* parent = nullptr);
    ~frmAddressBook() override;

    // Opens a fresh connection on the database and builds the tree. A database that cannot be opened
    // is reported to the caller; the window is then not to be shown.
    Status load();

    // The contacts last chosen: a tree node's, narrowed by a letter. A letter pressed while a lookup
    // table is shown narrows them too.
    const ContactFilter& filter() const { return m_filter; }
    // What the list holds; none before the first fill and after a failed one.
    std::optional<AddressBookRules::ListMode> listMode() const { return m_listMode; }

    // Lists the contacts of filter(), ordered by name.
    Status fillAddresses();
    Status showLookupTable(AddressLists::Lookup table);
    void refreshList();
    Status loadTree();
    bool isAnyRecordChecked() const;

    // What the user does, as the menus, toolbar, keys and mouse do it.
    void nodeClick(QTreeWidgetItem* node);
    void letterClick(int letter); // 0 is "A"
    void rowActivated(int row);
    void newContact();
    void deleteChecked();
    void deleteKey();
    void setAllChecked(bool checked);
    void pageSetup();
    void refreshData();

    AddressBookRules::CommandState commandState() const { return m_state; }
    AddressBookMenus& menus() const { return *m_menus; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A mouse button is down on the tree: the click lists the node, not the change of the current one.
    bool m_treePressed = false;
    void buildControls();
    void registerCommands();
    void applyCommandState(AddressBookRules::CommandState state);
    void fallBackToAllAddresses();
    bool listsContacts() const;
    void editContact(qint64 srNo);
    void editLookup(qint64 id);
    void layoutControls();

    AddressBookMenus* m_menus = nullptr;
    QTreeWidget* Tv = nullptr;
    AddressListView* Lv = nullptr;
    QLabel* lblSel = nullptr;
    QFrame* m_separator = nullptr;
    QLabel* m_picture = nullptr;
    QList<QPushButton*> cmdChar;
    std::unique_ptr<QPrinter> m_printer;
    AddressBookRules::CommandState m_state;
    ContactFilter m_filter;
    std::optional<AddressBookRules::ListMode> m_listMode;
    AddressLists::Lookup m_lookup = AddressLists::Lookup::Groups; // the table shown in Lookup mode
};
