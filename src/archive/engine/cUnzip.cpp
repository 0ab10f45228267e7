#include "archive/engine/cUnzip.h"

#include "archive/engine/ArchiveErrors.h"
#include "archive/engine/mUnzip.h"

cUnzip::cUnzip(QObject* parent) : QObject(parent) {}

AppError cUnzip::outOfRange()
{
    return ArchiveErrors::subscriptOutOfRange(errorSource(u"cUnzip"));
}

Result<qint64> cUnzip::FilePackedSize(int index) const
{
    if (!inRange(index))
        return outOfRange();
    const ArchiveEntry& e = m_entries.at(index - 1);
    return static_cast<qint64>(e.factor) * e.size / 100;
}

Status cUnzip::setFileSelected(int index, bool selected)
{
    if (!inRange(index))
        return outOfRange();
    m_entries[index - 1].selected = selected;
    return {};
}

void cUnzip::setZipFile(const QString& path)
{
    m_ZipFile = path;
    m_entries.clear();
}

Result<QString> cUnzip::IncludeName(int index) const
{
    if (!inRange(index))
        return outOfRange();
    const ArchiveEntry& e = m_entries.at(index - 1);
    QString name = e.folder.isEmpty() ? e.name : e.folder + u'/' + e.name;
    return name.replace(u'\\', u'/');
}

Status cUnzip::Directory()
{
    m_dcl.lpszZipFN = m_ZipFile.toLocal8Bit().toStdString();
    m_dcl.lpszExtractDir.clear();
    m_dcl.nvflag = 1;
    m_written = 0;
    m_problems.clear();
    const Result<int> result = mUnzip::UnzipRun(*this, {});
    if (!result)
        return result.error();
    return {};
}

namespace {

// The library takes names as patterns; a selected entry is one name, so "a*" must not also bring
// "abc.txt" and "a.txt" out with it.
QString literalPattern(const QString& name)
{
    QString pattern;
    pattern.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'*' || c == u'?' || c == u'[' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

} // namespace

Result<bool> cUnzip::unzip()
{
    if (m_ZipFile.isEmpty())
        return false;
    QStringList includes;
    for (int i = 1; i <= FileCount(); ++i) {
        if (m_entries.at(i - 1).selected)
            includes.append(literalPattern(*IncludeName(i)));
    }
    // Everything selected: no names at all, and the library extracts everything.
    if (includes.size() == FileCount())
        includes.clear();
    m_dcl.lpszZipFN = m_ZipFile.toLocal8Bit().toStdString();
    m_dcl.nvflag = 0;
    m_dcl.lpszExtractDir = m_UnzipFolder.toLocal8Bit().toStdString();
    m_written = 0;
    m_problems.clear();
    m_replaceForAll = 0;
    m_passwordRefused = false;
    setGivenPassword(QString());
    struct Forget
    {
        cUnzip& unzip;
        ~Forget() { unzip.setGivenPassword(QString()); }
    } forget{*this};

    bool failures = false;
    qsizetype first = 0;
    do {
        const Result<int> result = mUnzip::UnzipRun(*this, includes.mid(first, NamesPerRun));
        if (!result)
            return result.error();
        failures = failures || *result != 0;
        // Stopped, or a fault of the archive or the disk that every later run would meet too.
        const int code = *result;
        if (code == infozip::IZ_CTRLC || (code >= infozip::PK_BADERR && code <= infozip::PK_PARAM) ||
            code == infozip::PK_DISK)
            break;
        first += NamesPerRun;
    } while (first < includes.size());
    return failures;
}

void cUnzip::setGivenPassword(const QString& password)
{
    m_givenPassword.fill(QChar(0)); // no copy of a secret left behind in freed memory
    m_givenPassword = password;
}
