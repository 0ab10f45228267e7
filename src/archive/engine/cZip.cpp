/*
 * Keeps the properties of an archive job in the library's option record and passes the whole
 * object to mZip::ZipRun, which does the packing or deleting.
 */
#include "archive/engine/cZip.h"

#include "archive/engine/ArchiveErrors.h"
#include "archive/engine/mZip.h"

cZip::cZip(QObject* parent) : QObject(parent)
{
    // StoreDirectories, StoreFolderNames and RecurseSubDirs start false.
    m_options.fNoDirEntries = 1;
    // The flag has the opposite sense of StoreFolderNames: 1 means the names are not stored.
    m_options.fJunkDir = 1;
    m_options.fRecurse = 0;
}

QString cZip::BasePath() const
{
    return QString::fromLocal8Bit(m_options.szRootDir);
}

void cZip::setBasePath(const QString& path)
{
    m_options.szRootDir = path.toLocal8Bit().toStdString();
}

int cZip::MessageLevel() const
{
    // Verbose is tested first, so it wins if both flags were set through options().
    if (m_options.fVerbose)
        return 0;
    return m_options.fQuiet ? 1 : 2;
}

void cZip::setMessageLevel(int level)
{
    switch (level) {
    case 0:
        m_options.fVerbose = 1;
        m_options.fQuiet = 0;
        break;
    case 1:
        m_options.fVerbose = 0;
        m_options.fQuiet = 1;
        break;
    case 2:
        m_options.fVerbose = 0;
        m_options.fQuiet = 0;
        break;
    // An unknown level leaves both flags as they were.
    default:
        break;
    }
}

Result<QString> cZip::FileSpec(int index) const
{
    if (index < 1 || index > FileSpecCount())
        return ArchiveErrors::subscriptOutOfRange(errorSource(u"cZip"));
    return m_fileSpecs.at(index - 1);
}

Status cZip::zip()
{
    const Result<int> result = mZip::ZipRun(*this);
    // An error carries no library result, so a non-zero code stands in and Success() does not keep
    // an older run's value.
    m_result = result.value_or(infozip::ZE_LOGIC);
    if (!result)
        return result.error();
    return {};
}

Status cZip::Delete()
{
    m_options.fDeleteEntries = 1;
    const Result<int> result = mZip::ZipRun(*this);
    // Reset before the error check, so a failed deletion cannot turn the next zip() into another
    // one.
    m_options.fDeleteEntries = 0;
    if (!result)
        return result.error();
    return {};
}
