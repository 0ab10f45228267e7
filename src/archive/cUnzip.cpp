/*
 * Lists and extracts a zip archive through mUnzip::UnzipRun, which gets this object and the
 * include names. Directory() and unzip() share m_dcl, so each sets path, folder and nvflag anew
 * before its run. Callers address entries by 1-based index.
 */
#include "archive/cUnzip.h"

#include "archive/ArchiveError.h"
#include "archive/mUnzip.h"

cUnzip::cUnzip(QObject* parent) : QObject(parent)
{
}

const ArchiveEntry& cUnzip::entry(int index) const
{
    // Index 1 reads slot 0; with three entries, 0 and 4 throw.
    if (index < 1 || index > FileCount())
        throw ArchiveError(ArchiveError::kSubscriptOutOfRange, QStringLiteral("cUnzip"), QStringLiteral("Subscript out of range"));
    return m_entries.at(index - 1);
}

qint64 cUnzip::FilePackedSize(int index) const
{
    const ArchiveEntry& e = entry(index);
    return static_cast<qint64>(e.factor) * e.size / 100;
}

void cUnzip::setFileSelected(int index, bool selected)
{
    // Called just for its range check, which throws before the write below.
    entry(index);
    m_entries[index - 1].selected = selected;
}

void cUnzip::setZipFile(const QString& path)
{
    m_ZipFile = path;
    // Old entries belong to the previous path, so their indexes stop being valid here.
    m_entries.clear();
}

QString cUnzip::IncludeName(int index) const
{
    const ArchiveEntry& e = entry(index);
    QString name = e.folder.isEmpty() ? e.name : e.folder + u'/' + e.name;
    // Folder "a\b" with name "c.txt" gives "a/b/c.txt".
    return name.replace(u'\\', u'/');
}

void cUnzip::Directory()
{
    m_dcl.lpszZipFN = m_ZipFile.toLocal8Bit().toStdString();
    // Drops the folder an earlier unzip() left in m_dcl.
    m_dcl.lpszExtractDir.clear();
    m_dcl.nvflag = 1;
    mUnzip::UnzipRun(*this, {});
}

bool cUnzip::unzip()
{
    if (m_ZipFile.isEmpty())
        return false;
    QStringList includes;
    for (int i = 1; i <= FileCount(); ++i) {
        if (m_entries.at(i - 1).selected)
            includes.append(IncludeName(i));
    }
    // Everything selected: no names at all, and the library extracts everything.
    if (includes.size() == FileCount())
        includes.clear();
    m_dcl.lpszZipFN = m_ZipFile.toLocal8Bit().toStdString();
    m_dcl.nvflag = 0;
    m_dcl.lpszExtractDir = m_UnzipFolder.toLocal8Bit().toStdString();
    return mUnzip::UnzipRun(*this, includes) != 0;
}
