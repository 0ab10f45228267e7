// Usage: bench_rtf [--no-libreoffice] [sizes in MB...]   (default sizes: 5 50)
//        bench_rtf --generate MB file    writes one generated file (for profiling --measure)
// Each file is measured in a child process of its own (`bench_rtf --measure file`), so the peak
// resident size it reports (getrusage) is the reader's and writer's alone.
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <memory>

namespace {

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray pictureHex(int w, int h, const char* format, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < 40; ++i)
        p.fillRect((i * 37 + seed) % w, (i * 53) % h, 40, 30, QColor::fromHsv((i * 29 + seed) % 360, 200, 220));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    QByteArray hex = bytes.toHex();
    for (qsizetype i = 128; i < hex.size(); i += 130)
        hex.insert(i, "\r\n");
    return hex;
}

// Word-like RTF of about `bytes` bytes: styled runs, colours, Unicode, lists, tables and pictures.
QByteArray generate(qint64 bytes)
{
    static const char* const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                        "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore",
                                        "et", "dolore", "magna", "aliqua", "caf\\'e9", "na\\'efve", "\\u1055?\\u1088?"};
    QByteArray out;
    out.reserve(bytes + 1024 * 1024);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
               "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
               "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green100\\blue200;}\r\n"
               "{\\stylesheet{\\s0 Normal;}{\\s1\\sb240\\sa60\\b\\fs32 heading 1;}}\r\n"
               "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}"
               "{\\levelnumbers;}\\fi-360\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
               "\\listoverridecount0\\ls1}}\r\n\\viewkind4\\uc1\r\n");
    const QByteArray png = pictureHex(400, 300, "PNG", 1);
    const QByteArray jpeg = pictureHex(640, 480, "JPEG", 2);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) & 0x7FFF;
    };
    const qint64 pictureEvery = bytes / 4; // a few pictures per file, whatever its size
    qint64 nextPicture = pictureEvery / 2;
    int paragraph = 0;
    while (out.size() < bytes) {
        ++paragraph;
        if (out.size() > nextPicture) {
            nextPicture += pictureEvery;
            const bool isPng = (paragraph & 1) != 0;
            out.append(isPng ? "\\pard\\qc{\\pict\\pngblip\\picw400\\pich300\\picwgoal6000\\pichgoal4500\r\n"
                             : "\\pard\\qc{\\pict\\jpegblip\\picw640\\pich480\\picwgoal7200\\pichgoal5400\r\n");
            out.append(isPng ? png : jpeg);
            out.append("}\\par\r\n");
            continue;
        }
        if (paragraph % 40 == 0) {
            out.append("\\pard\\plain\\s1\\sb240\\sa60\\b\\fs32 Heading " + QByteArray::number(paragraph)
                       + "\\par\r\n\\pard\\plain ");
            continue;
        }
        if (paragraph % 25 == 0) {
            for (int row = 0; row < 3; ++row) {
                out.append("\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\r\n");
                for (int cell = 0; cell < 3; ++cell)
                    out.append("\\pard\\intbl " + QByteArray(words[next() % 22]) + ' '
                               + QByteArray::number(row * 3 + cell) + "\\cell ");
                out.append("\\row\r\n");
            }
            continue;
        }
        const bool listItem = paragraph % 10 < 3;
        out.append(listItem ? "\\pard{\\listtext\\'95\\tab}\\ls1\\fi-360\\li720 " : "\\pard\\sa120\\qj ");
        const int runs = 3 + next() % 6;
        for (int r = 0; r < runs; ++r) {
            switch (next() % 7) {
            case 0: out.append("{\\b "); break;
            case 1: out.append("{\\i\\cf2 "); break;
            case 2: out.append("{\\ul\\f1 "); break;
            case 3: out.append("{\\fs28\\cf3 "); break;
            case 4: out.append("{\\f2\\fs20 "); break;
            default: out.append("{"); break;
            }
            const int n = 4 + next() % 12;
            for (int w = 0; w < n; ++w) {
                out.append(words[next() % 22]);
                out.append(' ');
            }
            out.append("}");
        }
        out.append("\\par\r\n");
    }
    out.append("}\r\n");
    return out;
}

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The child: load and save one file, as the editor does (the file's bytes are dropped once read).
// Prints: load wall, load CPU, save wall, save CPU (seconds), peak RSS (KB), saved size, characters.
int measure(const QString& path)
{
    QTextDocument doc;
    QElapsedTimer t;
    double loadWall = 0;
    double loadCpu = 0;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray rtf = f.readAll();
        const double cpu = cpuSeconds();
        t.start();
        RtfReader::read(rtf, doc);
        loadWall = t.nsecsElapsed() / 1e9;
        loadCpu = cpuSeconds() - cpu;
    }
    const double cpu = cpuSeconds();
    t.restart();
    const QByteArray saved = RtfWriter::write(doc);
    const double saveWall = t.nsecsElapsed() / 1e9;
    const double saveCpu = cpuSeconds() - cpu;
    std::printf("%.3f %.3f %.3f %.3f %ld %lld %d\n", loadWall, loadCpu, saveWall, saveCpu, peakRssKb(),
                static_cast<long long>(saved.size()), doc.characterCount());
    return 0;
}

double timeLibreOffice(const QString& soffice, const QString& file, const QString& profile, const QString& outDir)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("odt"), QStringLiteral("--outdir"), outDir, file});
    if (!p.waitForFinished(1800000))
        return -1;
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts and images need it
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == u"--measure")
        return measure(args[1]);
    if (args.size() == 3 && args[0] == u"--generate") { // for profiling: bench_rtf --generate MB file
        QFile f(args[2]);
        const QByteArray rtf = generate(qint64(args[1].toInt()) * 1024 * 1024);
        return f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size() ? 0 : 1;
    }

    const bool libreOffice = !args.removeAll(QStringLiteral("--no-libreoffice"));
    QList<int> sizes;
    for (const QString& a : args)
        sizes.append(a.toInt());
    if (sizes.isEmpty())
        sizes = {5, 50};

    QTemporaryDir dir;
    const QString soffice = libreOffice ? QStandardPaths::findExecutable(QStringLiteral("soffice")) : QString();
    std::printf("Wall-clock and CPU seconds; peak = peak resident size of the measuring process.\n");
    std::printf("%-7s %9s %9s %9s %9s %9s %9s %10s %14s\n", "size", "load", "load cpu", "save", "save cpu",
                "peak MB", "peak/file", "chars", "soffice->odt");
    for (int mb : sizes) {
        const QByteArray rtf = generate(qint64(mb) * 1024 * 1024);
        const QString path = dir.filePath(QStringLiteral("bench-%1mb.rtf").arg(mb));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
            return 1;
        f.close();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        if (v.size() != 7) {
            std::printf("%-7s measurement failed\n", qPrintable(QStringLiteral("%1 MB").arg(mb)));
            continue;
        }
        const double rssMb = v[4].toLong() / 1024.0;
        double lo = -1;
        if (!soffice.isEmpty()) {
            // A first run in a fresh profile pays LibreOffice's start-up; time the second.
            const QString profile = dir.filePath(QStringLiteral("profile"));
            timeLibreOffice(soffice, path, profile, dir.filePath(QStringLiteral("odt")));
            lo = timeLibreOffice(soffice, path, profile, dir.filePath(QStringLiteral("odt")));
        }
        std::printf("%-7s %9s %9s %9s %9s %9.1f %9.2f %10s %14s\n", qPrintable(QStringLiteral("%1 MB").arg(mb)),
                    v[0].constData(), v[1].constData(), v[2].constData(), v[3].constData(), rssMb,
                    rssMb / (rtf.size() / 1048576.0), v[6].constData(),
                    lo < 0 ? "-" : qPrintable(QString::number(lo, 'f', 2)));
        std::fflush(stdout);
    }
    return 0;
}
