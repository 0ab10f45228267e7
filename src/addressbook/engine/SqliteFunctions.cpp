/*
 * Adds case-blind Unicode text matching, date parts and a name's bare first letter to a SQLite
 * connection. install() takes the raw sqlite3 handle out of the Qt driver and registers the
 * callbacks on it, so it must run on each open connection before statements rely on them. The
 * callbacks unpack SQLite's values; the text ones walk the bytes with Utf8Reader, one folded code
 * point at a time. like() and compareNoCase() feed QStrings through that same code, so C++ callers
 * get the answers SQL does.
 */
#include "addressbook/engine/SqliteFunctions.h"

#include <QChar>
#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <optional>

#include <sqlite3.h>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SqliteFunctions)
};

const QString Source = errorSource(u"SqliteFunctions");

// UTF-8 as SQLite stores it, walked one code point at a time without copying. A malformed byte
// stands for itself, so a damaged value still compares consistently instead of failing the query.
class Utf8Reader
{
public:
    // The reader only borrows the bytes, so their owner must outlive it. A zero or negative length
    // makes an empty range.
    Utf8Reader(const unsigned char* begin, int length) : m_p(begin), m_end(begin + (length > 0 ? length : 0)) {}

    bool atEnd() const { return m_p >= m_end; }
    const unsigned char* position() const { return m_p; }
    void seek(const unsigned char* p) { m_p = p; }

    // Call this only when atEnd() is false, since the lead byte is read unchecked. Its high bits
    // tell how many continuation bytes follow, each adding six bits: C3 89 gives 3, then 3 * 64 +
    // 9 = 201, which is "É".
    char32_t next()
    {
        const unsigned char lead = *m_p++;
        if (lead < 0x80)
            return lead;
        int extra = 0;
        char32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return lead;
        }
        const unsigned char* start = m_p;
        for (int i = 0; i < extra; ++i) {
            if (m_p >= m_end || (*m_p & 0xC0) != 0x80) {
                // Go back to just after the lead byte, so the bytes behind a broken sequence are
                // read again as characters of their own.
                m_p = start;
                return lead;
            }
            cp = (cp << 6) | (*m_p++ & 0x3F);
        }
        return cp;
    }

private:
    const unsigned char* m_p;
    const unsigned char* m_end;
};

// One code point folds to exactly one, so two texts can be compared in step without building
// folded copies.
char32_t fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb)
{
    Utf8Reader ra(a, na);
    Utf8Reader rb(b, nb);
    while (!ra.atEnd() && !rb.atEnd()) {
        const char32_t ca = fold(ra.next());
        const char32_t cb = fold(rb.next());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (ra.atEnd() && rb.atEnd())
        return 0;
    // Equal so far, so the text that ended first is a prefix and sorts first: "ab" comes before
    // "ABC".
    return ra.atEnd() ? -1 : 1;
}

// SQL's LIKE: "%" any run of characters, "_" any one character, `escape` (0 for none) makes the next
// pattern character literal. Letters match without regard to case. One remembered "%" is enough to
// backtrack correctly, as in the classic wildcard matcher.
bool likeUtf8(Utf8Reader pattern, Utf8Reader text, char32_t escape)
{
    // Null until a "%" has been met. For "a%c" against "abcc" the "%" first matches nothing, then
    // swallows "b", then the first "c" because text is left over, and the last "c" completes the
    // match.
    const unsigned char* starPattern = nullptr;
    const unsigned char* starText = nullptr;
    while (!text.atEnd()) {
        if (!pattern.atEnd()) {
            const unsigned char* before = pattern.position();
            char32_t pc = pattern.next();
            bool literal = false;
            if (escape != 0 && pc == escape) {
                // An escape with nothing after it makes the pattern match no text.
                if (pattern.atEnd())
                    return false;
                pc = pattern.next();
                literal = true;
            }
            if (!literal && pc == '%') {
                starPattern = pattern.position();
                starText = text.position();
                continue;
            }
            const unsigned char* textBefore = text.position();
            const char32_t tc = text.next();
            if ((!literal && pc == '_') || fold(pc) == fold(tc))
                continue;
            text.seek(textBefore);
            pattern.seek(before);
        }
        if (!starPattern)
            return false;
        // Let the last "%" swallow one more character and try again from there.
        text.seek(starText);
        text.next();
        starText = text.position();
        pattern.seek(starPattern);
    }
    // The text is used up, so the rest of the pattern must be able to match nothing: only
    // unescaped "%" can.
    while (!pattern.atEnd()) {
        const char32_t pc = pattern.next();
        if (pc != '%' || (escape != 0 && pc == escape))
            return false;
    }
    return true;
}

const unsigned char* textOf(sqlite3_value* value, int& length)
{
    // The text must be fetched before its size: the first call may convert the value to UTF-8, and
    // the second then counts those bytes. The pointer belongs to SQLite.
    const unsigned char* text = sqlite3_value_text(value);
    length = sqlite3_value_bytes(value);
    return text;
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    char32_t escape = 0;
    if (argc == 3) {
        int n = 0;
        const unsigned char* e = textOf(argv[2], n);
        Utf8Reader reader(e, n);
        if (!reader.atEnd())
            escape = reader.next();
        // Zero stands for "no escape", so an empty ESCAPE text is refused here just like one of
        // two characters.
        if (escape == 0 || !reader.atEnd())
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
    }
    // Written "text LIKE pattern", called as like(pattern, text).
    int np = 0;
    const unsigned char* p = textOf(argv[0], np);
    int nt = 0;
    const unsigned char* t = textOf(argv[1], nt);
    if (!p || !t)
        return sqlite3_result_null(context);
    sqlite3_result_int(context, likeUtf8(Utf8Reader(p, np), Utf8Reader(t, nt), escape) ? 1 : 0);
}

int noCaseCollation(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

// The stored date form is ISO "yyyy-MM-dd", possibly followed by a time.
std::optional<QDate> storedDate(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return std::nullopt;
    int n = 0;
    const unsigned char* t = textOf(value, n);
    // The length test comes first so that the fixed positions read here and below exist. Only the
    // first ten bytes count: "2024-05-17 08:30" is read as 2024-05-17.
    if (!t || n < 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    auto digits = [t](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    // Well-formed digits can still name no day, such as 2023-02-30.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A value storedDate() rejects gives NULL, so an equality test on it does not hold and the
// statement still runs.
void dayFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (const std::optional<QDate> date = storedDate(argv[0]))
        return sqlite3_result_int(context, date->day());
    sqlite3_result_null(context);
}

void monthFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (const std::optional<QDate> date = storedDate(argv[0]))
        return sqlite3_result_int(context, date->month());
    sqlite3_result_null(context);
}

void initialFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    int n = 0;
    const unsigned char* t = textOf(argv[0], n);
    Utf8Reader reader(t, n);
    // The first letter alone is enough: it is all the comparison needs.
    const unsigned char* first = reader.position();
    // next() must not be called on an empty name; the span then stays empty and so does the
    // initial.
    if (!reader.atEnd())
        reader.next();
    const QString letter = SqliteFunctions::initial(
        QString::fromUtf8(reinterpret_cast<const char*>(first), int(reader.position() - first)));
    const QByteArray bytes = letter.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which dies with `bytes` when this function
    // returns.
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

} // namespace

namespace SqliteFunctions {

Status install(QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast below, which is valid only for a variant holding a
    // sqlite3*.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return AppError::sqlite(1, Source, Text::tr("The database driver is not SQLite."));
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite)
        return AppError::sqlite(1, Source, Text::tr("The database is not open."));

    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite runs the LIKE operator through the function like(), so replacing it changes the
    // operator. The form with ESCAPE passes three arguments and needs its own registration. Each
    // step runs only if those before it succeeded, so rc keeps the first error.
    int rc = sqlite3_create_function_v2(sqlite, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "day", 1, flags, nullptr, dayFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "month", 1, flags, nullptr, monthFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(sqlite, "initial", 1, flags, nullptr, initialFunction, nullptr, nullptr,
                                        nullptr);
    // The name columns are declared COLLATE NOCASE; this replaces SQLite's ASCII-only NOCASE for our
    // connections. No index is built on those columns, so another program's NOCASE cannot disagree
    // with a stored order.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(sqlite, "NOCASE", SQLITE_UTF8, nullptr, noCaseCollation, nullptr);
    // sqlite3_errmsg describes the latest call, so it is read before anything else uses the
    // connection.
    if (rc != SQLITE_OK)
        return AppError::sqlite(rc, Source, QString::fromUtf8(sqlite3_errmsg(sqlite)));
    return {};
}

bool like(const QString& pattern, const QString& text, QChar escape)
{
    // Named variables, because the readers point into these arrays for the whole match. The
    // default escape, a null QChar, arrives as 0 and means none.
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    return likeUtf8(Utf8Reader(reinterpret_cast<const unsigned char*>(p.constData()), int(p.size())),
                    Utf8Reader(reinterpret_cast<const unsigned char*>(t.constData()), int(t.size())), escape.unicode());
}

int compareNoCase(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), int(ua.size()),
                       reinterpret_cast<const unsigned char*>(ub.constData()), int(ub.size()));
}

QString initial(QStringView name)
{
    if (name.isEmpty())
        return {};
    // A character beyond U+FFFF takes two QChars, which must stay together.
    const qsizetype length = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // Decomposed, the letter comes first and its accents after it.
    const QString decomposed = name.left(length).toString().normalized(QString::NormalizationForm_D);
    const qsizetype base = decomposed.front().isHighSurrogate() && decomposed.size() > 1 ? 2 : 1;
    // "É" has become "E" plus an accent; keeping the base and folding it gives "e".
    return decomposed.left(base).toCaseFolded();
}

} // namespace SqliteFunctions
