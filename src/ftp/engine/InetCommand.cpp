/*
 * Turns an operation text into a verb and its arguments, held against a table of known verbs and
 * argument counts. parse refuses line breaks and NULs first, then finds the verb, splits the rest
 * at blanks and quotes, and checks the arguments last. verb reads the same table the other way,
 * from Op to text.
 */
#include "ftp/engine/InetCommand.h"

#include "ftp/engine/InetErrors.h"

#include <QCoreApplication>

#include <array>

namespace {

struct Verb
{
    const char* text;
    InetCommand::Op op;
    int minArgs;
    int maxArgs;
};

// Each Op has one row, with the fewest and most arguments it takes. A new operation needs its row
// here, or parse will not know it and verb returns an empty string.
constexpr std::array<Verb, 11> verbs = {{
    {"DIR", InetCommand::Op::Dir, 0, 1},
    {"CD", InetCommand::Op::Cd, 1, 1},
    {"CDUP", InetCommand::Op::CdUp, 0, 0},
    {"GET", InetCommand::Op::Get, 2, 2},
    {"PUT", InetCommand::Op::Put, 2, 2},
    {"DELETE", InetCommand::Op::Delete, 1, 1},
    {"RMDIR", InetCommand::Op::Rmdir, 1, 1},
    {"MKDIR", InetCommand::Op::Mkdir, 1, 1},
    {"RENAME", InetCommand::Op::Rename, 2, 2},
    {"SIZE", InetCommand::Op::Size, 1, 1},
    {"CLOSE", InetCommand::Op::Close, 0, 0},
}};

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Inet)
};

AppError invalid(const QString& description)
{
    return AppError::transfer(InetErrors::InvalidOperation, errorSource(u"Inet"), description);
}

} // namespace

QString InetCommand::verb(Op op)
{
    for (const Verb& v : verbs)
        if (v.op == op)
            return QString::fromLatin1(v.text);
    return {};
}

Result<InetCommand> InetCommand::parse(const QString& operation)
{
    // Looks at the untrimmed text, since trimmed() would take a line break off either end and let
    // the operation pass.
    for (QChar c : operation)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return invalid(Text::tr("The operation contains a line break or a NUL character: \"%1\"")
                               .arg(QString(operation).replace(u'\r', u' ').replace(u'\n', u' ').remove(u'\0')));

    const QString text = operation.trimmed();
    const qsizetype verbEnd = text.indexOf(u' ');
    const QString word = verbEnd < 0 ? text : text.left(verbEnd);
    const Verb* found = nullptr;
    for (const Verb& v : verbs)
        if (word.compare(QLatin1String(v.text), Qt::CaseInsensitive) == 0)
            found = &v;
    if (!found)
        return invalid(Text::tr("Unknown operation: %1").arg(word));

    InetCommand command;
    command.op = found->op;
    qsizetype i = verbEnd < 0 ? text.size() : verbEnd;
    while (true) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i >= text.size())
            break;
        if (text[i] == u'"') {
            qsizetype close = i + 1;
            while (true) {
                close = text.indexOf(u'"', close);
                if (close < 0)
                    return invalid(Text::tr("A quoted name is not closed: %1").arg(text));
                // In `CD "a"b"` the quote after a has b behind it, so the search goes on to the
                // last quote and the name is a"b.
                if (close + 1 == text.size() || text[close + 1] == u' ')
                    break;
                ++close;
            }
            command.args.append(text.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const qsizetype end = text.indexOf(u' ', i);
            command.args.append(end < 0 ? text.mid(i) : text.mid(i, end - i));
            i = end < 0 ? text.size() : end;
        }
    }
    if (command.args.size() < found->minArgs || command.args.size() > found->maxArgs)
        return invalid(Text::tr("Wrong number of names for %1: %2").arg(word.toUpper(), text));
    // Only a quoted argument can be empty, as in `CD ""`, since a bare one starts at a character
    // that is not a blank.
    for (const QString& arg : command.args)
        if (arg.isEmpty())
            return invalid(Text::tr("An empty name cannot be sent: %1").arg(text));
    return command;
}
