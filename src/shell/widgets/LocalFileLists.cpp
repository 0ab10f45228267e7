/*
 * Fills three list widgets from the local disk: mounted volumes, the folder tree around a current
 * folder, and the files of one folder. They do not know each other; the owner links them through
 * driveChanged() and pathChanged(). Those signals report the user's choice or a current folder
 * that refresh() had to replace, whereas a direct setPath() or selectDriveOf() emits neither. The
 * folder and file lists compare their rows with the disk before refilling, so a refresh without
 * changes keeps selection and scroll position.
 */
#include "shell/widgets/LocalFileLists.h"

#include "platform/IconProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    // activated() fires only for a choice by the user, so the setCurrentIndex() calls below do not
    // emit driveChanged().
    connect(this, &QComboBox::activated, this, [this] { emit driveChanged(drive()); });
    refresh();
}

void DriveListBox::refresh()
{
    // Has to be read before clear(), which drops the current entry.
    const QString current = drive();
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo& a, const QStorageInfo& b) { return a.rootPath() < b.rootPath(); });
    clear();
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        // A volume at /media/usb named BACKUP reads "/media/usb  [BACKUP]"; a name that is empty
        // or equal to the root is left out.
        const QString caption = name.isEmpty() || name == root ? root : root + QStringLiteral("  [") + name + u']';
        addItem(IconProvider::themed(QStringLiteral("drive-harddisk")), caption, root);
    }
    // findData() gives -1 for a volume that is gone, and max() turns that into the first entry.
    if (!current.isEmpty())
        setCurrentIndex(std::max(0, findData(current)));
}

void DriveListBox::selectDriveOf(const QString& path)
{
    const int index = findData(QStorageInfo(path).rootPath());
    if (index >= 0)
        setCurrentIndex(index);
}

QString DriveListBox::drive() const
{
    return currentData().toString();
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Copied out first, because setPath() refills the list and thereby deletes the item.
        const QString target = item->data(Qt::UserRole).toString();
        if (target != m_path && setPath(target))
            emit pathChanged(m_path);
    });
}

bool DirListBox::setPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !QDir(path).exists())
        return false;
    m_path = QDir::cleanPath(info.absoluteFilePath());
    fill();
    return true;
}

// For /home/user/docs on the volume "/", the rows are "/", "home", "user" and "docs", indented by
// 0, 3, 6 and 9 spaces, and the subfolders follow at 12. Each row keeps its full path under
// Qt::UserRole, which activation and refresh() read instead of the text.
void DirListBox::fill()
{
    clear();
    const QString root = QStorageInfo(m_path).rootPath();
    QStringList chain; // from the volume's root down to the current folder
    for (QDir dir(m_path);;) {
        chain.prepend(dir.absolutePath());
        if (dir.absolutePath() == root || dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = IconProvider::themed(QStringLiteral("folder-open"));
    const QIcon closed = IconProvider::themed(QStringLiteral("folder"));
    const QString indent = QStringLiteral("   ");
    int depth = 0;
    for (const QString& folder : chain) {
        // The file name of "/" is empty, so the path itself is shown there.
        const QString name = QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(open, indent.repeated(depth++) + (name.isEmpty() ? folder : name), this);
        item->setData(Qt::UserRole, folder);
        if (folder == m_path)
            setCurrentItem(item);
    }
    for (const QString& child : subfolders()) {
        auto* item = new QListWidgetItem(closed, indent.repeated(depth) + QFileInfo(child).fileName(), this);
        item->setData(Qt::UserRole, child);
    }
}

// Both fill() and refresh() use this, so the two sides of the comparison in refresh() share one
// order. Hidden folders are left out, as the filter does not ask for them.
QStringList DirListBox::subfolders() const
{
    QStringList paths;
    for (const QFileInfo& child :
         QDir(m_path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        paths << child.absoluteFilePath();
    return paths;
}

void DirListBox::refresh()
{
    if (m_path.isEmpty())
        return;
    QDir dir(m_path);
    while (!QFileInfo(dir.absolutePath()).isDir() && dir.cdUp()) {
    }
    if (dir.absolutePath() != m_path) {
        if (setPath(dir.absolutePath()))
            emit pathChanged(m_path);
        return;
    }
    // The entries after the current folder are its subfolders, in the order fill() gives.
    QStringList shown;
    bool below = false;
    for (int i = 0; i < count(); ++i) {
        const QString folder = item(i)->data(Qt::UserRole).toString();
        if (below)
            shown << folder;
        // Updated after the test above, so the current folder's own row is not counted among its
        // subfolders.
        below = below || folder == m_path;
    }
    if (shown != subfolders())
        fill();
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::setPath(const QString& path)
{
    m_path = path;
    refresh();
}

void FileListBox::refresh()
{
    const QString selected = fileName();
    const QStringList files =
        QDir(m_path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown << item(i)->text();
    // Only names are compared, so a change in a file's size or date does not refill the list.
    if (shown == files)
        return;
    clear();
    addItems(files);
    const QList<QListWidgetItem*> again = findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !again.isEmpty())
        setCurrentItem(again.first());
}

// An item can stay current after it was deselected, so both states are checked.
QString FileListBox::fileName() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Looks at the rows shown, not at the disk, and is case-sensitive.
bool FileListBox::contains(const QString& name) const
{
    return !findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty();
}
