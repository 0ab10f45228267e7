/*
 * Runs a folder choice as a loop around the suite's own dialog: each answer is checked, offered to
 * the SelectionChanged handlers and either returned or asked for again. m_selection carries the
 * starting folder of each round, and m_open marks the span in which SetFolder() and SetStatus()
 * are accepted. Handlers steer the loop through the bool references in the signals, so they must
 * be connected directly and answer before the emit returns.
 */
#include "shell/widgets/cBrowseForFolder.h"

#include "platform/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

cBrowseForFolder::cBrowseForFolder(QObject* parent) : QObject(parent) {}

QString cBrowseForFolder::source()
{
    return errorSource(u"cBrowseForFolder");
}

// Each constant is a separate bit, so adding equals or-ing: EditBox with UseNewUI gives 0x10 +
// 0x40 = 0x50. BrowseForFolder() does not use the result; it reads the option fields themselves.
quint32 cBrowseForFolder::BuildFlags() const
{
    quint32 flags = 0;
    if (EditBox)
        flags += BIF_EDITBOX;
    if (StatusText)
        flags += BIF_STATUSTEXT;
    if (FileSystemOnly)
        flags += BIF_RETURNONLYFSDIRS + BIF_DONTGOBELOWDOMAIN;
    if (ValidateEditBox)
        flags += BIF_VALIDATE;
    if (UseNewUI)
        flags += BIF_NEWDIALOGSTYLE;
    if (IncludeFiles)
        flags += BIF_BROWSEINCLUDEFILES;
    return flags;
}

QString cBrowseForFolder::SpecialFolderLocation(int folder)
{
    switch (folder) {
    case 0x00: // the desktop
    case 0x10:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 0x05: // personal documents
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 0x28: // the user's profile
        return QDir::homePath();
    default:
        return {};
    }
}

Result<QString> cBrowseForFolder::PathToItemList(const QString& path) const
{
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Measured on the cleaned absolute path: 259 characters pass, 260 fail. Whether the folder
    // exists is not checked.
    if (full.size() >= 260) {
        const int code = ENAMETOOLONG;
        return AppError::application(ErrorBase + code, source(), QString::fromLocal8Bit(std::strerror(code)));
    }
    return full;
}

Result<QString> cBrowseForFolder::BrowseForFolder()
{
    m_displayName.clear();
    QString start;
    if (!InitialDir.isEmpty()) {
        Result<QString> initial = PathToItemList(InitialDir);
        if (!initial)
            return initial.error();
        start = *initial;
    } else if (!RootDir.isEmpty()) {
        start = RootDir;
    }
    // Set before Initialized(), so that a handler can already call SetFolder() and replace the
    // starting folder.
    m_open = true;
    m_selection = start;
    emit Initialized();
    QString chosen;
    for (;;) {
        const std::optional<QString> answer = ui().browseForFolder(hwndOwner, Title, m_selection);
        if (!answer)
            break;
        const QFileInfo info(*answer);
        // A folder passes, and so does an existing file when IncludeFiles is set.
        if (!info.isDir() && !(IncludeFiles && info.exists())) {
            // A typed name that names nothing: the dialog refuses it and stays open when asked to.
            m_status = tr("Path invalid: %1").arg(*answer);
            // Stays false unless a handler sets it, so by default an invalid answer ends the loop
            // with an empty result, like a cancel.
            bool keepOpen = false;
            if (ValidateEditBox)
                emit ValidationFailed(m_status, keepOpen);
            if (keepOpen)
                continue;
            break;
        }
        m_selection = info.absoluteFilePath();
        m_status = m_selection;
        bool allow = true;
        emit SelectionChanged(m_selection, allow);
        if (!allow)
            continue; // OK stays disabled for this folder: the user has to pick another
        // The slash added to the root keeps siblings out: with root /data/a, /data/a/x passes but
        // /data/ab does not. The root itself lacks that slash after cleaning, hence the separate
        // comparison.
        if (!RootDir.isEmpty() && !QDir::cleanPath(m_selection + u'/').startsWith(QDir::cleanPath(RootDir) + u'/') &&
            QDir::cleanPath(m_selection) != QDir::cleanPath(RootDir))
            continue; // outside the tree the dialog was rooted at
        chosen = m_selection;
        // A path such as "/" has no last part, so the full path serves as display name.
        m_displayName = info.fileName().isEmpty() ? chosen : info.fileName();
        break;
    }
    m_open = false;
    return chosen;
}

Status cBrowseForFolder::SetFolder(const QString& path)
{
    if (!m_open)
        return AppError::application(ErrorNotDisplayed, source(), tr("Operation invalid unless dialog is displayed."));
    m_selection = path;
    return {};
}

Status cBrowseForFolder::SetStatus(const QString& text)
{
    if (!m_open)
        return AppError::application(ErrorNotDisplayed, source(), tr("Operation invalid unless dialog is displayed."));
    // Holds only until the next answer, which writes its own status.
    m_status = text;
    return {};
}
