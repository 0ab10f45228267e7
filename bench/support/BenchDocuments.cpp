/*
 * Builds a large RTF file for benchmarks and caches it under a name that holds its size. When the
 * file is absent, paragraphs are gathered from RTF and licence files, filtered down to prose,
 * composed into one HTML text with seeded random markup, and converted by a headless soffice run
 * in a temporary directory. The result is then moved into the cache directory. A failing step ends
 * the job with an empty path and a message in `error`.
 */
#include "BenchDocuments.h"

#include "editor/rtf/RtfReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace BenchDocuments {

namespace {

// Yields one string per text block, without its formatting. A file that cannot be opened gives an
// empty list, so it adds nothing to the collection and stops nothing.
QStringList paragraphsFromRtf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    RtfReader::read(file.readAll(), document);
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        out.append(block.text());
    return out;
}

// Blank lines, including those holding only whitespace, separate paragraphs. Single line breaks
// stay inside a paragraph until collectProse() folds them into spaces.
QStringList paragraphsFromText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\n\\s*\\n")));
}

// Prose only: paragraphs of some length that are mostly letters.
QStringList collectProse()
{
    QStringList files;
    QDirIterator rtf(QStringLiteral(VELMORA_BENCH_TEXT_DIR), {QStringLiteral("*.rtf")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (rtf.hasNext())
        files.append(rtf.next());
    QDirIterator licences(QStringLiteral("/usr/share/common-licenses"), QDir::Files);
    while (licences.hasNext())
        files.append(licences.next());
    // Directory iteration has no guaranteed order; sorting keeps the same files in the same
    // sequence, on which the composed text depends.
    std::sort(files.begin(), files.end());
    QStringList prose;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    for (const QString& path : files) {
        const QStringList raw = path.endsWith(u".rtf") ? paragraphsFromRtf(path) : paragraphsFromText(path);
        for (QString paragraph : raw) {
            paragraph = paragraph.simplified();
            paragraph.replace(spaces, QStringLiteral(" "));
            if (paragraph.size() < 60)
                continue;
            const auto letters =
                std::count_if(paragraph.begin(), paragraph.end(), [](QChar c) { return c.isLetter(); });
            // Keeps text that is at least 70% letters, in integer arithmetic. Spaces count against
            // it: 60 characters need 42 letters, as 420 < 420 is false, while 41 letters are
            // rejected.
            if (letters * 10 < paragraph.size() * 7)
                continue;
            prose.append(paragraph);
        }
    }
    return prose;
}

// A linear congruential generator whose fixed seed repeats the same draws in each run. Unsigned
// overflow wraps by definition, and the upper 16 bits are used because the low ones have short
// periods. `n` must be positive; results lie in 0 to n - 1.
struct Random
{
    quint32 seed = 20261215;
    int next(int n)
    {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    }
};

// Some words of the paragraph marked up the way people format text.
QString formatParagraph(const QString& text, Random& random)
{
    QStringList words = text.split(u' ');
    // Escaping comes before wrapping; done afterwards it would turn the inserted tags into visible
    // text.
    for (QString& word : words)
        word = word.toHtmlEscaped();
    auto wrap = [&](const QString& open, const QString& close) {
        if (words.size() < 8)
            return;
        // The run stays inside the list: with 8 words `at` is 0 to 3 and `length` 1 to 4, so the
        // closing tag lands on index 6 at most.
        const int at = random.next(int(words.size()) - 4);
        const int length = 1 + random.next(4);
        words[at].prepend(open);
        words[at + length - 1].append(close);
    };
    if (random.next(4) == 0)
        wrap(QStringLiteral("<b>"), QStringLiteral("</b>"));
    if (random.next(5) == 0)
        wrap(QStringLiteral("<i>"), QStringLiteral("</i>"));
    if (random.next(12) == 0)
        wrap(QStringLiteral("<u>"), QStringLiteral("</u>"));
    if (random.next(20) == 0)
        wrap(QStringLiteral("<span style=\"color:#a00000\">"), QStringLiteral("</span>"));
    if (random.next(25) == 0)
        wrap(QStringLiteral("<span style=\"font-family:'DejaVu Sans Mono'\">"), QStringLiteral("</span>"));
    if (random.next(40) == 0)
        words.insert(random.next(int(words.size())),
                     QStringLiteral("https://www.example.org/page/%1").arg(random.next(1000)));
    return words.join(u' ');
}

// Adds content until the HTML reaches `targetChars` UTF-16 units, so the last addition may
// overshoot. `prose` must not be empty, because paragraph() divides by its size. With 100 texts,
// index 100 maps to (100 + 7919) % 100 = 19, where the second pass begins.
QByteArray composeHtml(const QStringList& prose, qint64 targetChars)
{
    Random random;
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Collected texts</title>"
                                  "</head><body>\n<h1>Collected texts</h1>\n");
    qint64 n = 0;
    const qsizetype count = prose.size();
    // Each pass through the texts starts elsewhere, so the repeats do not line up.
    auto paragraph = [&](qint64 i) { return prose.at(qsizetype((i + (i / count) * 7919) % count)); };
    while (html.size() < targetChars) {
        if (n % 30 == 0) {
            const QStringList words = paragraph(n).split(u' ').mid(0, 6);
            html += QStringLiteral("<h2>%1. %2</h2>\n").arg(n / 30 + 1).arg(words.join(u' ').toHtmlEscaped());
        }
        if (n % 45 == 44) {
            html += QStringLiteral("<ul>\n");
            // The limit is drawn again at each check: items 0 to 2 always pass and item 5 never
            // does, giving 3 to 5 items. Each item advances `n`, so the paragraph after the list
            // repeats the last item's text.
            for (int item = 0; item < 3 + random.next(3); ++item) {
                QString sentence = paragraph(++n);
                // Only the first ". " counts. Found at index 40, it cuts the text to 41
                // characters, full stop included; at index 2, as after a short abbreviation, or
                // when absent, the text stays whole.
                if (const qsizetype stop = sentence.indexOf(QStringLiteral(". ")); stop > 20)
                    sentence.truncate(stop + 1);
                html += QStringLiteral("<li>%1</li>\n").arg(formatParagraph(sentence, random));
            }
            html += QStringLiteral("</ul>\n");
        }
        if (n % 150 == 149) {
            html += QStringLiteral("<table border=\"1\" cellpadding=\"4\">\n");
            const QStringList words = paragraph(n).split(u' ');
            for (int row = 0; row < 4; ++row) {
                html += QStringLiteral("<tr>");
                for (int column = 0; column < 3; ++column) {
                    // The lower bound of 1 keeps next() from dividing by zero when the paragraph
                    // has four words or fewer; mid() shortens a range that runs past the end.
                    const int from = random.next(std::max(1, int(words.size()) - 4));
                    html += QStringLiteral("<td>%1</td>")
                                .arg(words.mid(from, 2 + random.next(3)).join(u' ').toHtmlEscaped());
                }
                html += QStringLiteral("</tr>\n");
            }
            html += QStringLiteral("</table>\n");
        }
        const int align = random.next(30);
        const QString style = align == 0  ? QStringLiteral(" style=\"text-align:center\"")
                              : align < 3 ? QStringLiteral(" style=\"text-align:justify\"")
                                          : QString();
        html += QStringLiteral("<p%1>%2</p>\n").arg(style, formatParagraph(paragraph(n), random));
        ++n;
    }
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

} // namespace

QString cacheDir()
{
    return QStringLiteral(VELMORA_BENCH_DATA_DIR);
}

QString libreOfficeRtf(int megabytes, QString* error)
{
    const QString target = cacheDir() + QStringLiteral("/libreoffice-%1mb.rtf").arg(megabytes);
    // An existing file is returned without looking at its content, so a change to the composition
    // takes effect only after the cached file is deleted.
    if (QFileInfo::exists(target))
        return target;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *error = QStringLiteral("soffice (LibreOffice) is not installed");
        return {};
    }
    QDir().mkpath(cacheDir());
    const QStringList prose = collectProse();
    if (prose.isEmpty()) {
        *error = QStringLiteral("no text found to build the document from");
        return {};
    }
    // Holds the HTML, the LibreOffice profile and the output, and is deleted on return. `process`
    // is declared later and so destroyed first, which ends a soffice still running before its
    // directory goes.
    QTemporaryDir work;
    // LibreOffice's RTF is about 1.8 bytes per character of this HTML.
    const QByteArray html = composeHtml(prose, qint64(megabytes) * 1024 * 1024 * 10 / 18);
    // For 5 MB the HTML aims at 5242880 * 10 / 18 = 2912711 characters.
    const QString source = work.filePath(QStringLiteral("libreoffice-%1mb.html").arg(megabytes));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size()) {
        *error = QStringLiteral("cannot write ") + source;
        return {};
    }
    // Closing flushes the buffered bytes; soffice must find the whole file when it starts reading.
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own keeps this run apart from a LibreOffice the user has open, which would
    // otherwise share the profile and its lock.
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                            QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarWriter)"),
                            QStringLiteral("--convert-to"), QStringLiteral("rtf:Rich Text Format"),
                            QStringLiteral("--outdir"), work.path(), source});
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) {
        *error = QStringLiteral("LibreOffice failed: ") + QString::fromLocal8Bit(process.readAll());
        return {};
    }
    // soffice names its output after the source's base name, so this must match `source` apart
    // from the extension.
    const QString made = work.filePath(QStringLiteral("libreoffice-%1mb.rtf").arg(megabytes));
    // Copying is the fallback when the move fails. If soffice made no file, the copy fails as well
    // and the error is reported there.
    if (!QFileInfo::exists(made) || !QFile::rename(made, target)) {
        if (!QFile::copy(made, target)) {
            *error = QStringLiteral("LibreOffice wrote no RTF: ") + QString::fromLocal8Bit(process.readAll());
            return {};
        }
    }
    return target;
}

} // namespace BenchDocuments
