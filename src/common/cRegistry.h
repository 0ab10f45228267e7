#pragma once

#include "platform/Result.h"

#include <QStringList>
#include <QVariant>

// Reads and writes one registry value at a time: set ClassKey, SectionKey, ValueKey and ValueType,
// then read or write Value. Failures come back as AppError with the source "VelmoraV2.cRegistry".
class cRegistry
{
public:
    enum ERegistryClassConstants : quint32 {
        HKEY_CLASSES_ROOT = 0x80000000u,
        HKEY_CURRENT_USER = 0x80000001u,
        HKEY_LOCAL_MACHINE = 0x80000002u,
    };
    enum ERegistryValueTypes {
        REG_SZ = 1,
        REG_EXPAND_SZ = 2,
        REG_BINARY = 3,
        REG_DWORD = 4,
        REG_DWORD_BIG_ENDIAN = 5,
        REG_MULTI_SZ = 7,
    };

    static constexpr qint64 ErrorNumber = 26001;
    static constexpr qint64 ErrorSetValueRefused = qint32(0x800469A9u);
    static constexpr qint64 ErrorEnumerate = qint32(0x800469AAu);
    static constexpr qint64 ErrorAssociationParameters = qint32(0x800469ACu);
    static constexpr qint64 ErrorAssociationClass = qint32(0x800469ADu);

    quint32 ClassKey = HKEY_CURRENT_USER;
    QString SectionKey;
    QString ValueKey;
    int ValueType = REG_SZ;
    QVariant Default;

    bool KeyExists() const;
    // The stored value (ValueType becomes its type), or Default when it cannot be read.
    QVariant Value();
    Status setValue(const QVariant& value);
    QVariant lastWrittenValue() const { return m_lastWritten; }

    Status CreateKey();
    Status DeleteKey();
    Status DeleteValue();
    bool EnumerateValues(QStringList& names, int& count) const;
    bool EnumerateSections(QStringList& names, int& count) const;

    Status CreateEXEAssociation(const QString& programPath, const QString& className, const QString& classDescription,
                                const QString& extension, const QString& openMenuText = {}, bool supportPrint = false,
                                const QString& printMenuText = {}, bool supportNew = false,
                                const QString& newMenuText = {}, bool supportInstall = false,
                                const QString& installMenuText = {}, int defaultIconIndex = -1);
    Status CreateAdditionalEXEAssociations(const QString& className, const QStringList& items);

    static QString source();

private:
    QString valueDescription(const QString& value) const;
    static AppError failure(qint64 number, const QString& description);

    QVariant m_lastWritten;
};
