/*
 * Runs an open-file dialog through the UI service and turns its answer into in/out arguments and
 * two status fields. The filter text is split into pairs, the request is filled from them, and the
 * answer is checked against the 260-character limit before anything is handed back. Every call
 * resets both status fields first, so they describe the latest call only.
 */
#include "shell/GCommonDialog.h"

#include "platform/UiServices.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The 260-character buffers the dialog works with: longer texts are cut.
QString fitBuffer(const QString& text)
{
    // One of the 260 places is left for a closing zero, so at most 259 characters stay.
    return text.left(GCommonDialog::MaxPath - 1);
}

// The wildcard expression is anchored, so a pattern must fit the whole name: "*.txt; *.rtf"
// accepts "A.RTF" but not "a.rtf.bak". An empty pattern list matches nothing.
bool matchesPattern(const QString& fileName, const QString& patterns)
{
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

} // namespace

qint32 GCommonDialog::requestFlags(qint32 flags, bool MultiSelect, bool ReadOnly, bool HideReadOnly, bool FileMustExist)
{
    // The switches below only add bits; one already set in flags stays set when its argument is
    // false. Flags 0x24 with FileMustExist give 0x4, then 0x1004.
    qint32 result = flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
    if (MultiSelect)
        result |= OFN_ALLOWMULTISELECT;
    if (ReadOnly)
        result |= OFN_READONLY;
    if (HideReadOnly)
        result |= OFN_HIDEREADONLY;
    if (FileMustExist)
        result |= OFN_FILEMUSTEXIST;
    return result;
}

QList<QPair<QString, QString>> GCommonDialog::filterPairs(const QString& filter)
{
    QString text = filter;
    text.replace(u':', u'|');
    const QStringList parts = text.split(u'|');
    QList<QPair<QString, QString>> pairs;
    // Stepping by two drops a last description that has no pattern, and an empty filter gives no
    // pairs.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty() && parts.at(i + 1).isEmpty())
            break; // two zero characters end the list
        pairs.append({parts.at(i), parts.at(i + 1)});
    }
    return pairs;
}

bool GCommonDialog::VBGetOpenFileName(QString& FileName, QString& FileTitle, bool FileMustExist, bool MultiSelect,
                                      bool& ReadOnly, bool HideReadOnly, QString& Filter, int& FilterIndex,
                                      const QString& InitDir, const QString& DlgTitle, const QString& DefaultExt,
                                      QWidget* Owner, qint32& flags)
{
    APIReturn = 0;
    ExtendedError = 0;
    const qint32 dialogFlags = requestFlags(flags, MultiSelect, ReadOnly, HideReadOnly, FileMustExist);
    const QList<QPair<QString, QString>> pairs = filterPairs(Filter);

    UiServices::FileRequest request;
    request.title = DlgTitle;
    request.fileName = fitBuffer(FileName);
    request.initialDir = InitDir;
    request.defaultExt = DefaultExt;
    QStringList qtFilter;
    for (const auto& [description, pattern] : pairs)
        qtFilter << description << pattern;
    request.filter = qtFilter.join(u'|');
    request.filterIndex = FilterIndex;
    request.fileMustExist = FileMustExist;
    request.multiSelect = MultiSelect;

    std::optional<QString> chosen;
    // Several files under /d come back as "/d", "a.txt", "b.txt" joined by zero characters; a
    // single file stays a plain full path.
    if (MultiSelect) {
        // The platform's multiple choice comes back as one text: the folder, then each name.
        if (const std::optional<QStringList> files = ui().openFiles(Owner, request); files && !files->isEmpty()) {
            QStringList parts{QFileInfo(files->first()).path()};
            for (const QString& file : *files)
                parts << QFileInfo(file).fileName();
            chosen = files->size() == 1 ? files->first() : parts.join(QChar(0));
        }
    } else {
        chosen = ui().openFile(Owner, request);
    }
    // The limit applies to the whole joined text, so 259 characters pass and 260 fail. A cancel
    // leaves both fields 0, which tells it apart from a name that is too long.
    if (chosen && chosen->size() < MaxPath)
        APIReturn = 1;
    else if (chosen)
        ExtendedError = FNERR_BUFFERTOOSMALL; // the name does not fit the buffer

    if (APIReturn == 1) {
        FileName = *chosen;
        FileTitle = QFileInfo(chosen->section(QChar(0), 0, 0)).fileName();
        // The filter in force is the one shown first unless the chosen name matches only another.
        int index = FilterIndex >= 1 && FilterIndex <= pairs.size() ? FilterIndex : 1;
        if (!pairs.isEmpty() && !matchesPattern(FileTitle, pairs.at(index - 1).second)) {
            // The first match wins: with *.txt and *.png, index 1 and "cat.png" give index 2. If
            // nothing matches, the index stays.
            for (qsizetype i = 0; i < pairs.size(); ++i) {
                if (matchesPattern(FileTitle, pairs.at(i).second)) {
                    index = int(i) + 1;
                    break;
                }
            }
        }
        FilterIndex = pairs.isEmpty() ? FilterIndex : index;
        Filter = pairs.isEmpty() ? QString() : pairs.at(index - 1).first + QChar(0) + pairs.at(index - 1).second;
        flags = dialogFlags;
        ReadOnly = (dialogFlags & OFN_READONLY) != 0;
        return true;
    }
    // ReadOnly is the one in/out argument left untouched here.
    FileName.clear();
    FileTitle.clear();
    flags = 0;
    FilterIndex = -1;
    Filter.clear();
    return false;
}

QString GCommonDialog::chooseFile(QWidget* Owner, const QString& DlgTitle, const QString& Filter, bool FileMustExist,
                                  bool HideReadOnly, const QString& DefaultExt)
{
    // The call overwrites its filter argument, so it gets a copy.
    QString fileName, fileTitle, filter = Filter;
    bool readOnly = false;
    int filterIndex = 1;
    qint32 flags = 0;
    // The result can be ignored because a cancel or failure clears fileName.
    VBGetOpenFileName(fileName, fileTitle, FileMustExist, false, readOnly, HideReadOnly, filter, filterIndex, QString(),
                      DlgTitle, DefaultExt, Owner, flags);
    return fileName;
}
