#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

// The drive list of the local pane: the mounted volumes, by their mount points.
class DriveListBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveListBox(QWidget* parent = nullptr);

    void refresh();
    // The volume `path` lives on becomes the current entry.
    void selectDriveOf(const QString& path);
    QString drive() const;

signals:
    // The user chose another volume.
    void driveChanged(const QString& root);
};

// The folder list: the current folder's ancestors down from its volume's root, then its
// subfolders. Activating an entry (double click, Enter) makes it the current folder.
class DirListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // False when `path` is not a folder that can be listed; the list stays as it was.
    bool setPath(const QString& path);
    // Lists what the disk holds now; when the current folder is gone, its nearest ancestor that is
    // still there becomes the current folder (pathChanged). An unchanged folder is left untouched.
    void refresh();

signals:
    void pathChanged(const QString& path);

private:
    void fill();
    QStringList subfolders() const;

    QString m_path;
};

// The file list: the files of one folder, hidden ones included, by name.
class FileListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString& path);
    // Lists what the disk holds now, keeping the selected file when it is still there; an unchanged
    // list is left untouched.
    void refresh();
    // The selected file's name, or empty.
    QString fileName() const;
    bool contains(const QString& name) const;

private:
    QString m_path;
};
