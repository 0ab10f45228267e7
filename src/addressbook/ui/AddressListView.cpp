/*
 * Keeps the address book's rows in plain vectors behind a Qt table model and shows them in a tree
 * with columns or in an icon list. Both widgets sit on one stack and share the model and its
 * selection, so a change of view keeps the selected row. Changes to the rows go through the
 * model's methods, which notify the widgets; a model reset also makes the view work out its grid
 * again. Keys and mouse presses of both widgets pass through one event filter that turns them into
 * signals. A reset does not set column widths, so applyColumnWidths() has to follow a fill.
 */
#include "addressbook/ui/AddressListView.h"

#include "shell/ToolHost.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QTreeView>

// Swaps columns and rows together between the two reset calls, so no widget sees new rows under
// old columns. A reset drops the selection, and its modelReset signal runs updateGrid().
void AddressListModel::reset(std::vector<Column> columns, std::vector<Row> rows)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

// An index outside the rows is ignored. Announcing a removal instead of a reset keeps a selection
// on another row: with row 3 selected, removing row 1 leaves the same contact selected, now as row
// 2.
void AddressListModel::removeRowAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

// The boxes change the flags of every row and the width of the grid cells, so the whole model is
// reset. That costs the selection, which is why an unchanged state returns early.
void AddressListModel::setCheckBoxes(bool shown)
{
    if (shown == m_checkBoxes)
        return;
    beginResetModel();
    m_checkBoxes = shown;
    endResetModel();
}

void AddressListModel::setChecked(int index, bool checked)
{
    if (index < 0 || index >= count() || m_rows[size_t(index)].checked == checked)
        return;
    m_rows[size_t(index)].checked = checked;
    // Only the first column carries the box, so only that cell is announced.
    const QModelIndex cell = this->index(index, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void AddressListModel::setAllChecked(bool checked)
{
    for (Row& r : m_rows)
        r.checked = checked;
    // One signal covers the first column from top to bottom. An empty list has no first cell to
    // name, so nothing is sent for it.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(count() - 1, 0), {Qt::CheckStateRole});
}

// Hidden check boxes count too, since hiding them leaves the rows' checked state alone.
bool AddressListModel::anyChecked() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.checked; });
}

int AddressListModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children. Without this test the tree would find the whole list again beneath
    // each row.
    return parent.isValid() ? 0 : count();
}

int AddressListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant AddressListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // A row may carry fewer texts than there are columns; the cells beyond them show empty.
        const QString text = index.column() < r.texts.size() ? r.texts[index.column()] : QString();
        // One line per row: a street address of several lines is shown with commas, so no row (and
        // with uniform heights, every row) grows to its height.
        if (!text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        // "12 High St", a line of blanks and "Leeds" split into three parts; trimming empties the
        // middle one, which is then removed, and the cell shows "12 High St, Leeds".
        QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        return lines.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        // The cell shows the lines joined, so the tooltip gives the text with its own line breaks.
        return index.column() < r.texts.size() && r.texts[index.column()].contains(u'\n') ? r.texts[index.column()]
                                                                                          : QVariant();
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(m_icons.value(r.icon)) : QVariant();
    case Qt::CheckStateRole:
        if (index.column() == 0 && m_checkBoxes)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::UserRole:
        return r.key;
    default:
        return {};
    }
}

bool AddressListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An invalid index has column -1 and is refused here together with the columns that have no
    // box.
    if (role != Qt::CheckStateRole || !m_checkBoxes || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant AddressListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].heading;
    if (role == Qt::UserRole)
        return m_columns[size_t(section)].key;
    return {};
}

Qt::ItemFlags AddressListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without this flag the views would draw the box but ignore clicks on it.
    if (index.column() == 0 && m_checkBoxes)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

AddressListView::AddressListView(QWidget* parent) : QWidget(parent), m_model(new AddressListModel(this))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_details = new QTreeView(this);
    m_details->setObjectName(QStringLiteral("lvwDetails"));
    m_details->setRootIsDecorated(false);
    // Lets the tree measure one row instead of all of them; it holds because data() gives one line
    // per cell.
    m_details->setUniformRowHeights(true);
    m_details->setSortingEnabled(false);
    m_details->setAllColumnsShowFocus(true);
    m_details->setModel(m_model);
    m_details->header()->setStretchLastSection(false);

    m_icons = new QListView(this);
    m_icons->setObjectName(QStringLiteral("lvwIcons"));
    m_icons->setModel(m_model);
    // Must come after both setModel() calls, since setModel() gives a widget a new selection model
    // of its own and would end the sharing.
    m_icons->setSelectionModel(m_details->selectionModel());
    m_icons->setUniformItemSizes(true);
    m_icons->setResizeMode(QListView::Adjust);

    m_stack->addWidget(m_details);
    m_stack->addWidget(m_icons);
    setFocusProxy(m_details);
    connect(m_model, &QAbstractItemModel::modelReset, this, &AddressListView::updateGrid);

    // Key presses arrive at the view itself but mouse presses at its viewport, so the filter goes
    // on both.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                emit rowActivated(index.row());
        });
    }
}

void AddressListView::setView(View view)
{
    // Stored first because updateGrid() reads it to decide whether there is a grid to work out.
    m_view = view;
    if (view == View::Details) {
        m_stack->setCurrentWidget(m_details);
        setFocusProxy(m_details);
        return;
    }
    switch (view) {
    case View::LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(32, 32));
        m_icons->setGridSize(QSize(96, 72));
        m_icons->setWordWrap(true);
        break;
    case View::SmallIcons:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setWordWrap(false);
        break;
    default: // List: columns filled from the top
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setWordWrap(false);
        break;
    }
    updateGrid();
    m_icons->setWrapping(true);
    m_icons->setMovement(QListView::Static);
    m_stack->setCurrentWidget(m_icons);
    setFocusProxy(m_icons);
}

void AddressListView::updateGrid()
{
    // Large icons keep the fixed grid set in setView(), and the details view has none.
    if (m_view != View::SmallIcons && m_view != View::List)
        return;
    // Every cell as wide as the longest name (within reason), so no name is cut short.
    const QFontMetrics metrics(m_icons->font());
    int widest = 0;
    for (int row = 0; row < m_model->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(m_model->row(row).texts.value(0)));
    // The icon's 16 pixels, a margin, and room for the check box when shown. A widest name of 100
    // pixels with boxes gives 100 + 48 = 148; names beyond 320 pixels are capped, so a cell is at
    // most 368 wide.
    const int extras = 16 + 8 + (m_model->checkBoxes() ? 24 : 0);
    m_icons->setGridSize(QSize(std::min(widest, 320) + extras, std::max(20, metrics.height() + 4)));
}

void AddressListView::applyColumnWidths()
{
    const double twips = ToolHost::twipsPerPixel();
    const auto& columns = m_model->columns();
    // Adding 0.5 before the cut to int rounds to the nearest pixel: at 15 twips per pixel, 1450
    // twips are 96.67 pixels and become 97.
    for (size_t i = 0; i < columns.size(); ++i)
        m_details->setColumnWidth(int(i), int(columns[i].widthTwips / twips + 0.5));
}

int AddressListView::selectedRow() const
{
    // In the details view a selected row gives one index per column. With single selection they
    // share a row, so the first is enough.
    const QModelIndexList rows = m_details->selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return -1;
    return rows.front().row();
}

// A row outside the list, such as -1, clears the selection. The selection model is shared, so this
// works in whichever view is showing.
void AddressListView::selectRow(int row)
{
    if (row < 0 || row >= m_model->count()) {
        m_details->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_details->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AddressListView::setListName(const QString& name)
{
    setAccessibleName(name);
    m_details->setAccessibleName(name);
    m_icons->setAccessibleName(name);
}

bool AddressListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = selectedRow();
            if (row >= 0)
                emit rowActivated(row);
            // Enter is consumed even without a selected row, so it does not travel on to the
            // parent window.
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            emit deletePressed();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == m_details->viewport() || watched == m_icons->viewport())) {
        // The press is consumed before the widget sees it, so a right click does not move the
        // selection: the menu opens for the row that was already selected.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            emit contextMenuRequested(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
