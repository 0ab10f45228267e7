#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QString>

class QWidget;

// The folder picker: set a title and options, call BrowseForFolder() and get the chosen folder, or
// an empty text when the user cancels. The dialog itself is the suite's folder dialog (ui()).
class cBrowseForFolder : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 BIF_RETURNONLYFSDIRS = 0x1;
    static constexpr quint32 BIF_STATUSTEXT = 0x4;
    static constexpr quint32 BIF_DONTGOBELOWDOMAIN = 0x8;
    static constexpr quint32 BIF_EDITBOX = 0x10;
    static constexpr quint32 BIF_VALIDATE = 0x20;
    static constexpr quint32 BIF_NEWDIALOGSTYLE = 0x40;
    static constexpr quint32 BIF_BROWSEINCLUDEFILES = 0x4000;
    static constexpr qint64 ErrorBase = qint32(0x80047148u);
    static constexpr qint64 ErrorNotDisplayed = 26002;

    explicit cBrowseForFolder(QObject* parent = nullptr);

    bool EditBox = false;
    bool StatusText = false;
    bool FileSystemOnly = false;
    bool ValidateEditBox = false;
    bool UseNewUI = false;
    bool IncludeFiles = false;
    QString Title = tr("Choose Folder");
    QWidget* hwndOwner = nullptr;
    QString InitialDir;
    QString RootDir;

    quint32 BuildFlags() const;
    // The chosen folder, or an empty text when cancelled. An error only when InitialDir cannot be
    // made a full path; the dialog is not shown then.
    Result<QString> BrowseForFolder();
    QString DisplayName() const { return m_displayName; }
    // Only while the dialog is open.
    Status SetFolder(const QString& path);
    Status SetStatus(const QString& text);
    bool isOpen() const { return m_open; }
    QString status() const { return m_status; }

    // Paths the user's home and desktop folders stand for (0 desktop, 5 documents, 0x28 profile);
    // empty for numbers without a meaning here.
    static QString SpecialFolderLocation(int folder);
    static QString source();

signals:
    void Initialized();
    void SelectionChanged(const QString& path, bool& allow);
    void ValidationFailed(const QString& message, bool& keepOpen);

private:
    Result<QString> PathToItemList(const QString& path) const;

    QString m_displayName;
    QString m_status;
    QString m_selection;
    bool m_open = false;
};
