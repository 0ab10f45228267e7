/*
 * Builds AppError values, pairing each number with the domain that gives it meaning, and composes
 * the source names they carry. The factories only fill in the struct: they neither throw nor log.
 */
#include "platform/Result.h"

#include "platform/AppPaths.h"

#include <cstring>

AppError AppError::system(int err, QString source)
{
    // strerror may reuse its buffer, so the text is copied into a QString at once, decoded from
    // the locale's encoding.
    return system(err, std::move(source), QString::fromLocal8Bit(std::strerror(err)));
}

AppError AppError::system(int err, QString source, QString description)
{
    // Values follow AppError's member order; swapping the two strings would still compile.
    return {Domain::System, err, std::move(source), std::move(description)};
}

AppError AppError::sqlite(qint64 code, QString source, QString description)
{
    return {Domain::Sqlite, code, std::move(source), std::move(description)};
}

AppError AppError::transfer(qint64 number, QString source, QString description)
{
    return {Domain::Transfer, number, std::move(source), std::move(description)};
}

AppError AppError::registry(qint64 number, QString source, QString description)
{
    return {Domain::Registry, number, std::move(source), std::move(description)};
}

AppError AppError::application(qint64 number, QString source, QString description)
{
    return {Domain::Application, number, std::move(source), std::move(description)};
}

QString errorSource(QStringView className)
{
    return AppPaths::appName() + u'.' + className;
}
