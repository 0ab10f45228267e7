#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <vector>

class QListView;
class QStackedLayout;
class QTreeView;

// What the address book's list holds: columns with keys, headings and widths, and rows with a key, a
// text per column, an icon key and a check box. A plain vector behind a table model, so tens of
// thousands of contacts are listed without an item object per cell.
class AddressListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString key;
        QString heading;
        int widthTwips = 0;
    };
    struct Row
    {
        QString key;
        qint64 id = 0;     // the contact's number or the lookup row's id; what the window acts on
        QStringList texts; // one per column, as shown
        QString icon;      // key into the icons
        bool checked = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void reset(std::vector<Column> columns, std::vector<Row> rows);
    void clear() { reset({}, {}); }
    void setIcons(QHash<QString, QIcon> icons) { m_icons = std::move(icons); }

    const std::vector<Column>& columns() const { return m_columns; }
    const Row& row(int index) const { return m_rows[size_t(index)]; }
    int count() const { return int(m_rows.size()); }

    void removeRowAt(int index);
    // Check boxes are drawn and can be clicked only while shown; hidden ones keep their state.
    void setCheckBoxes(bool shown);
    bool checkBoxes() const { return m_checkBoxes; }
    void setChecked(int index, bool checked);
    void setAllChecked(bool checked);
    bool anyChecked() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    QHash<QString, QIcon> m_icons;
    bool m_checkBoxes = false;
};

// The list control of the address book: one model shown in the four views of the older list control
// (large icons, small icons, list, details), with a shared selection. It reports a double-click or
// Enter on a row, the Delete key, and the right mouse button going down.
class AddressListView : public QWidget
{
    Q_OBJECT

public:
    enum class View { LargeIcons, SmallIcons, List, Details };

    explicit AddressListView(QWidget* parent = nullptr);

    AddressListModel& model() { return *m_model; }
    const AddressListModel& model() const { return *m_model; }
    void setView(View view);
    View view() const { return m_view; }
    // Applies the columns' widths (twips at the screen's resolution) after a fill.
    void applyColumnWidths();

    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    // The name assistive tools give the list, in whichever view it is shown.
    void setListName(const QString& name);

signals:
    void rowActivated(int row);
    void deletePressed();
    void contextMenuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateGrid();

    AddressListModel* m_model = nullptr;
    QStackedLayout* m_stack = nullptr;
    QTreeView* m_details = nullptr;
    QListView* m_icons = nullptr;
    View m_view = View::Details;
};
