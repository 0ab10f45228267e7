#include "archive/engine/ZipBatches.h"

#include "archive/engine/cZip.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace ZipBatches {

namespace {

AppError failure(int code, const QString& what)
{
    AppError error = AppError::system(code, errorSource(u"cZip"));
    error.description = what + QStringLiteral(": ") + error.description;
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
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                              QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
    if (info.exists() && !QFile::copy(target, temporary)) {
        QFile::remove(temporary);
        return failure(EIO, QStringLiteral("cannot copy ") + target);
    }
    zip.setZipFile(temporary);
    Status status;
    bool complete = true;
    for (qsizetype first = 0; first < files.size(); first += NamesPerRun) {
        if (stopped()) {
            complete = false;
            break;
        }
        zip.ClearFileSpecs();
        for (const QString& file : files.mid(first, NamesPerRun))
            zip.AddFileSpec(file);
        status = zip.zip();
        if (!status || !zip.Success()) {
            complete = false;
            break;
        }
    }
    zip.setZipFile(target);
    if (complete && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        status = failure(errno, QStringLiteral("cannot replace ") + target);
    if (!complete || !status)
        QFile::remove(temporary);
    if (!status)
        return status.error();
    return complete;
}

} // namespace ZipBatches
