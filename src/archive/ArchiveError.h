#pragma once

#include <QString>

#include <exception>

// An error raised by an archive engine: number, source and description, as the windows show them.
class ArchiveError : public std::exception
{
public:
    ArchiveError(qint64 number, QString source, QString description)
        : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
          m_what(m_description.toLocal8Bit())
    {
    }

    qint64 number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The same error passed on under another source.
    ArchiveError withSource(const QString& source) const { return {m_number, source, m_description}; }

    static constexpr qint64 kSubscriptOutOfRange = 9;
    static constexpr qint64 kOutOfMemory = 7;
    static constexpr qint64 kInternalError = 51;

private:
    qint64 m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};
