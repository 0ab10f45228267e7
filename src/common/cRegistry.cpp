/*
 * Gives access to single registry values through RegistryStore, converting between QVariant and
 * the stored type and bytes. ClassKey, SectionKey and ValueKey are shared state that the caller
 * sets before a call; a successful read also changes ValueType, which then steers the next write.
 * Store errors are replaced by this class's own numbers and descriptions. CreateEXEAssociation
 * runs on setValue and restores the caller's settings afterwards, while
 * CreateAdditionalEXEAssociations writes to the store directly.
 */
#include "common/cRegistry.h"

#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// cRegistry is not a QObject, so this supplies tr() with "cRegistry" as the translation context,
// also for the free functions here.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(cRegistry)
};

using RegistryStore::Root;

// The cast keeps the number as it is, so the values of Root have to match ERegistryClassConstants.
Root root(quint32 classKey)
{
    return Root(classKey);
}

// %NAME% references as the platform expands them: unknown names stay as written.
QString expandEnvironment(const QString& text)
{
    // At least one character must stand between the percent signs, so "%%" is no reference. The
    // text is gone through once, and what a variable expands to is not searched again. In "100% of
    // 50%" the part "% of 50%" matches, but with no variable of that name it is copied back whole.
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString result;
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        const QByteArray name = match.captured(1).toLocal8Bit();
        result +=
            qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : match.captured(0);
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

// The store's reason, for a store that refuses every write (a damaged file), is worth telling.
QString withReason(const QString& description, const AppError& cause)
{
    return cause.is(AppError::Domain::Registry, RegistryStore::kDamaged)
               ? description + QStringLiteral(" - ") + cause.description
               : description;
}

// Looks for a second percent sign with at least one character between it and the first: "%A%"
// counts, "%%" and "50%" do not. Whether such a variable exists is not asked, because setValue()
// only needs to choose the type.
bool holdsReference(const QString& text)
{
    const qsizetype first = text.indexOf(u'%');
    return first >= 0 && text.indexOf(u'%', first + 2) >= 0;
}

// Accepts integer types of at most 32 bits, which fit a DWORD. A bool, a 64-bit integer, a double
// or a text of digits is turned down even when its value would fit.
bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QString cRegistry::source()
{
    return errorSource(u"cRegistry");
}

AppError cRegistry::failure(qint64 number, const QString& description)
{
    return AppError::registry(number, source(), description);
}

// One arg() call with all the texts replaces the markers in a single pass. Chained calls would
// also replace a "%1" inside a value, and the commands written by CreateEXEAssociation contain
// just that.
QString cRegistry::valueDescription(const QString& value) const
{
    return Text::tr("Failed to set registry value Key: '%1',Section: '%2',Key: '%3' to value: '%4'")
        .arg(QString::number(ClassKey), SectionKey, ValueKey, value);
}

bool cRegistry::KeyExists() const
{
    return RegistryStore::keyExists(root(ClassKey), SectionKey);
}

QVariant cRegistry::Value()
{
    const auto stored = RegistryStore::queryValue(root(ClassKey), SectionKey, ValueKey);
    if (!stored)
        return Default;
    // Writing back after a read therefore keeps the kind of value found. When Default is returned
    // instead, ValueType stays as the caller set it.
    ValueType = stored->type;
    switch (stored->type) {
    case REG_SZ:
    case REG_MULTI_SZ:
    case REG_EXPAND_SZ: {
        // The stored terminating zero is left off; a list keeps the zeros between (and after) its parts.
        QString text;
        // Joins byte pairs, low byte first, into UTF-16 units: 0x41 0x00 becomes 'A'. A single
        // byte left at the end is ignored. The quint8 casts keep a byte such as 0xE9 from turning
        // negative and filling the upper bits.
        for (qsizetype i = 0; i + 1 < stored->data.size(); i += 2)
            text.append(QChar(quint16(quint8(stored->data[i]) | (quint8(stored->data[i + 1]) << 8))));
        text.chop(text.isEmpty() ? 0 : 1);
        return stored->type == REG_EXPAND_SZ ? QVariant(expandEnvironment(text)) : QVariant(text);
    }
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        // Read as signed, so that a negative number written by setValue() comes back: -1 is stored
        // as 0xFFFFFFFF and read as -1.
        return QVariant(qint32(stored->toDword()));
    default:
        // Binary data and types not listed above are handed over as raw bytes.
        return QVariant(stored->data);
    }
}

// The key is created before the value is looked at, so it exists afterwards even when the value is
// refused or skipped.
Status cRegistry::setValue(const QVariant& value)
{
    const QString asText = value.toString();
    if (const Status created = RegistryStore::createKey(root(ClassKey), SectionKey); !created)
        return failure(ErrorNumber, withReason(valueDescription(asText), created.error()));

    RegistryStore::Value stored;
    switch (ValueType) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // The text decides between the two string types, not ValueType: "%TEMP%\x" is stored as
        // REG_EXPAND_SZ even under REG_SZ, and "C:\x" as REG_SZ even under REG_EXPAND_SZ.
        stored = RegistryStore::Value::text(asText, holdsReference(asText) ? REG_EXPAND_SZ : REG_SZ);
        break;
    case REG_BINARY:
        // Nothing is converted to bytes; a text has to be made a QByteArray by the caller.
        if (value.typeId() != QMetaType::QByteArray)
            return failure(ErrorNumber, QString());
        stored.type = REG_BINARY;
        stored.data = value.toByteArray();
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        if (!isWholeNumber(value))
            return {}; // neither stored nor reported
        stored = RegistryStore::Value::dword(quint32(value.toLongLong()));
        break;
    default:
        // REG_MULTI_SZ ends here too: Value() can read it, but it cannot be written.
        return failure(ErrorSetValueRefused, valueDescription(asText));
    }
    if (const Status written = RegistryStore::setValue(root(ClassKey), SectionKey, ValueKey, stored); !written)
        return failure(ErrorSetValueRefused, withReason(valueDescription(asText), written.error()));
    // Reached only after the store took the value, so a skipped DWORD or a failure leaves the
    // previous one in place. It is the caller's variant, not the stored form.
    m_lastWritten = value;
    return {};
}

Status cRegistry::CreateKey()
{
    if (const Status created = RegistryStore::createKey(root(ClassKey), SectionKey); !created)
        return failure(ErrorNumber,
                       withReason(Text::tr("Failed to create registry Key: '%1").arg(SectionKey), created.error()));
    return {};
}

Status cRegistry::DeleteKey()
{
    if (const Status deleted = RegistryStore::deleteKey(root(ClassKey), SectionKey); !deleted)
        return failure(
            ErrorNumber,
            withReason(
                Text::tr("Failed to delete registry Key: '%1',Section: '%2").arg(QString::number(ClassKey), SectionKey),
                deleted.error()));
    return {};
}

Status cRegistry::DeleteValue()
{
    // Checked separately so that a missing key gets its own message; the error number is the same
    // in both cases.
    if (!RegistryStore::keyExists(root(ClassKey), SectionKey))
        return failure(ErrorNumber, Text::tr("Failed to open key '%1',Section: '%2' for delete access")
                                        .arg(QString::number(ClassKey), SectionKey));
    if (const Status deleted = RegistryStore::deleteValue(root(ClassKey), SectionKey, ValueKey); !deleted)
        return failure(ErrorNumber, withReason(Text::tr("Failed to delete registry Key: '%1',Section: '%2',Key: '%3")
                                                   .arg(QString::number(ClassKey), SectionKey, ValueKey),
                                               deleted.error()));
    return {};
}

// Gives true even when the key cannot be read; the caller then sees an empty list and a count of
// 0.
bool cRegistry::EnumerateValues(QStringList& names, int& count) const
{
    names = RegistryStore::valueNames(root(ClassKey), SectionKey).value_or(QStringList());
    count = int(names.size());
    return true;
}

bool cRegistry::EnumerateSections(QStringList& names, int& count) const
{
    names.clear();
    count = 0;
    const auto keys = RegistryStore::subKeyNames(root(ClassKey), SectionKey);
    if (keys) {
        for (const QString& name : *keys)
            names.append(name.left(254));
    }
    count = int(names.size());
    return true;
}

// Writes the default values of the keys under HKEY_CLASSES_ROOT that tie a file extension to a
// class and the class to its menu commands. Print, install and new entries are added on request.
// Keys written before a failure stay.
Status cRegistry::CreateEXEAssociation(const QString& programPath, const QString& className,
                                       const QString& classDescription, const QString& extension,
                                       const QString& openMenuText, bool supportPrint, const QString& printMenuText,
                                       bool supportNew, const QString& newMenuText, bool supportInstall,
                                       const QString& installMenuText, int defaultIconIndex)
{
    // The path ends up in one pair of quotes, so that blanks in it do not split the command.
    // Quotes already there are kept. An empty path first becomes a single quote, which both starts
    // and ends with one; the size check adds the second.
    QString path = programPath.trimmed();
    if (!path.startsWith(u'"'))
        path.prepend(u'"');
    if (!path.endsWith(u'"') || path.size() == 1)
        path.append(u'"');

    // The object's own settings are left as the caller made them, whatever happens.
    struct Restore
    {
        // Must stay the first member, because the initialisers below read through it. The
        // destructor then puts the settings back on return, after a failed write too.
        cRegistry& r;
        quint32 classKey = r.ClassKey;
        QString section = r.SectionKey;
        QString value = r.ValueKey;
        int type = r.ValueType;
        ~Restore()
        {
            r.ClassKey = classKey;
            r.SectionKey = section;
            r.ValueKey = value;
            r.ValueType = type;
        }
    } restore{*this};
    // The first write that fails ends the run and is reported.
    Status status;
    // Later calls do nothing once status holds an error, so the sequence below needs no checks of
    // its own. The empty ValueKey addresses the key's default value.
    auto put = [this, &status](const QString& key, const QString& text) {
        if (!status)
            return;
        SectionKey = key;
        ValueKey.clear();
        ValueType = REG_SZ;
        status = setValue(text);
    };
    auto orDefault = [](const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; };
    // Has to follow the construction of restore, which would otherwise save this value as the
    // caller's.
    ClassKey = HKEY_CLASSES_ROOT;
    // The extension is expected without its dot: "txt" gives the key ".txt".
    put(u'.' + extension, className);
    put(className, classDescription);
    put(className + QStringLiteral("\\shell\\open"), orDefault(openMenuText, QStringLiteral("&Open")));
    // The shell puts the file's path in place of %1, quoted in case it has blanks. A lone percent
    // sign is no reference for holdsReference(), so it does not turn the command into
    // REG_EXPAND_SZ.
    put(className + QStringLiteral("\\shell\\open\\command"), path + QStringLiteral(" \"%1\""));
    if (supportPrint) {
        put(className + QStringLiteral("\\shell\\print"), orDefault(printMenuText, QStringLiteral("&Print")));
        put(className + QStringLiteral("\\shell\\print\\command"), path + QStringLiteral(" /p \"%1\""));
    }
    if (supportInstall) {
        put(className + QStringLiteral("\\shell\\add"),
            orDefault(installMenuText, QStringLiteral("&Install ") + extension));
        put(className + QStringLiteral("\\shell\\add\\command"), path + QStringLiteral(" /a \"%1\""));
    }
    if (supportNew) {
        put(className + QStringLiteral("\\shell\\new"), orDefault(newMenuText, QStringLiteral("&New")));
        put(className + QStringLiteral("\\shell\\new\\command"), path + QStringLiteral(" /n \"%1\""));
    }
    // The default of -1 writes no icon; 0 is a valid index and gives the quoted path followed by
    // ",0".
    if (defaultIconIndex >= 0)
        put(className + QStringLiteral("\\DefaultIcon"), path + u',' + QString::number(defaultIconIndex));
    return status;
}

// Items come in threes: "edit", "&Edit" and a command fill the default values of shell\edit and
// shell\edit\command below the class. An empty list passes the first check and writes nothing.
// ClassKey and the other settings are neither used nor changed.
Status cRegistry::CreateAdditionalEXEAssociations(const QString& className, const QStringList& items)
{
    if (items.size() % 3 != 0)
        return failure(ErrorAssociationParameters,
                       Text::tr("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected "
                                "Name/Text/Command"));
    if (!RegistryStore::keyExists(RegistryStore::ClassesRoot, className))
        return failure(ErrorAssociationClass,
                       Text::tr("Error - attempt to create additional associations before class defined."));
    for (qsizetype i = 0; i + 2 < items.size(); i += 3) {
        const QString key = className + QStringLiteral("\\shell\\") + items.at(i);
        // Single writes that fail are passed over.
        (void)RegistryStore::setValue(RegistryStore::ClassesRoot, key, QString(),
                                      RegistryStore::Value::text(items.at(i + 1)));
        (void)RegistryStore::setValue(RegistryStore::ClassesRoot, key + QStringLiteral("\\command"), QString(),
                                      RegistryStore::Value::text(items.at(i + 2)));
    }
    return {};
}
