/*
 * Spreads a long list of files over several runs of one cZip, so that the target changes in a
 * single step. A list that fits in one run is packed straight into the target; a longer one goes
 * through a temporary archive that is renamed over it. The file specifications on the cZip are
 * replaced along the way.
 */
#include "archive/engine/ZipBatches.h"

#include "archive/engine/cZip.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace ZipBatches {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ZipBatches)
};

// step names the file as %1 and the system's words for the error as %2.
AppError failure(int code, const char* step, const QString& file)
{
    AppError error = AppError::system(code, errorSource(u"cZip"));
    // The two-string arg() fills both places in one pass, so a "%2" inside a file name stays as it
    // is.
    error.description = Text::tr(step).arg(file, error.description);
    return error;
}

} // namespace

Result<bool> pack(cZip& zip, const QStringList& files, const QString& target, const std::function<bool()>& stopped)
{
    zip.ClearFileSpecs();
    if (files.size() <= NamesPerRun) {
        zip.setZipFile(target);
        for (const QString& file : files)
            zip.AddFileSpec(file);
        if (Status run = zip.zip(); !run)
            return run.error();
        return zip.Success();
    }

    const QFileInfo info(target);
    // The same folder keeps the final rename within one file system, and the random part keeps the
    // name from meeting an existing file.
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                              QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
    if (QFile original(target); info.exists() && !original.copy(temporary)) {
        QFile::remove(temporary);
        // Qt's own words name the cause (a read-only folder, a full disk), which no errno carries here.
        AppError error = AppError::system(EIO, errorSource(u"cZip"));
        error.description = Text::tr("cannot copy %1: %2").arg(target, original.errorString());
        return error;
    }
    zip.setZipFile(temporary);
    Status status;
    bool complete = true;
    // 2500 files make three runs, starting at 0, 1022 and 2044, the last with 456 names.
    for (qsizetype first = 0; first < files.size(); first += NamesPerRun) {
        // Asked before the first run too, so a stop can come before anything is packed.
        if (stopped()) {
            complete = false;
            break;
        }
        zip.ClearFileSpecs();
        for (const QString& file : files.mid(first, NamesPerRun))
            zip.AddFileSpec(file);
        status = zip.zip();
        // When the library itself reports failure, status stays good and the caller gets false,
        // not an error.
        if (!status || !zip.Success()) {
            complete = false;
            break;
        }
    }
    zip.setZipFile(target);
    if (complete && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        status = failure(errno, QT_TRANSLATE_NOOP("ZipBatches", "cannot replace %1: %2"), target);
    if (!complete || !status)
        QFile::remove(temporary);
    if (!status)
        return status.error();
    return complete;
}

} // namespace ZipBatches
