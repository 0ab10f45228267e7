// Reading and writing RTF, ours against LibreOffice, both as whole processes doing the same task:
// start, load the RTF file, write it back as RTF, end. Ours is a small command-line front end to the
// reader and writer (`bench_rtf --convert IN OUT`, a fresh process each time); LibreOffice is
// `soffice --headless --convert-to rtf` with a profile made beforehand (making the profile, a one-time
// cost of its first start, is not counted; its start-up on every run is, as ours is). Rounds of the
// two alternate. Wall time, and CPU time of the process and its children (getrusage).
//
// Files: generated Word-like RTF of 5 and 50 MB (styled runs, colours, Unicode, lists, tables,
// pictures); LibreOffice's own 5 MB export of real prose (see BenchDocuments); and the largest
// third-party files of the RTF test set (Outlook, WordPad, Word).
//
// Usage: bench_rtf [--no-libreoffice] [--rounds N] [generated sizes in MB...]   (default 5 50; 3 rounds)
//        bench_rtf --generate MB FILE     writes one generated file (for profiling)
//        bench_rtf --convert IN OUT       the front end: prints its own load and save times
#include "BenchDocuments.h"
#include "BenchStats.h"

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

// The process's own high-water mark. getrusage's ru_maxrss is kept across execve, so in a fresh
// process it would still report the size of the benchmark that started it.
long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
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
    static const char* const words[] = {"lorem",       "ipsum",           "dolor",      "sit",    "amet",
                                        "consectetur", "adipiscing",      "elit",       "sed",    "do",
                                        "eiusmod",     "tempor",          "incididunt", "ut",     "labore",
                                        "et",          "dolore",          "magna",      "aliqua", "caf\\'e9",
                                        "na\\'efve",   "\\u1055?\\u1088?"};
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
            out.append("\\pard\\plain\\s1\\sb240\\sa60\\b\\fs32 Heading " + QByteArray::number(paragraph) +
                       "\\par\r\n\\pard\\plain ");
            continue;
        }
        if (paragraph % 25 == 0) {
            for (int row = 0; row < 3; ++row) {
                out.append("\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\r\n");
                for (int cell = 0; cell < 3; ++cell)
                    out.append("\\pard\\intbl " + QByteArray(words[next() % 22]) + ' ' +
                               QByteArray::number(row * 3 + cell) + "\\cell ");
                out.append("\\row\r\n");
            }
            continue;
        }
        const bool listItem = paragraph % 10 < 3;
        out.append(listItem ? "\\pard{\\listtext\\'95\\tab}\\ls1\\fi-360\\li720 " : "\\pard\\sa120\\qj ");
        const int runs = 3 + next() % 6;
        for (int r = 0; r < runs; ++r) {
            switch (next() % 7) {
            case 0:
                out.append("{\\b ");
                break;
            case 1:
                out.append("{\\i\\cf2 ");
                break;
            case 2:
                out.append("{\\ul\\f1 ");
                break;
            case 3:
                out.append("{\\fs28\\cf3 ");
                break;
            case 4:
                out.append("{\\f2\\fs20 ");
                break;
            default:
                out.append("{");
                break;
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

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The front end: load one file and write it back, as the editor does. Prints: load wall, load CPU,
// save wall, save CPU (seconds), peak RSS (KB), characters.
int convert(const QString& in, const QString& out)
{
    QTextDocument doc;
    QElapsedTimer t;
    double loadWall = 0;
    double loadCpu = 0;
    {
        QFile f(in);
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
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(saved) != saved.size())
        return 1;
    f.close();
    const double saveWall = t.nsecsElapsed() / 1e9;
    const double saveCpu = cpuSeconds() - cpu;
    std::printf("%.3f %.3f %.3f %.3f %ld %d\n", loadWall, loadCpu, saveWall, saveCpu, peakRssKb(),
                doc.characterCount());
    return 0;
}

struct Timed
{
    double wall = -1;
    double cpu = -1;
    QByteArray output;
};

Timed runProcess(const QString& program, const QStringList& arguments)
{
    QProcess p;
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return {t.nsecsElapsed() / 1e9, childrenCpuSeconds() - cpuBefore, p.readAllStandardOutput()};
}

struct Subject
{
    QString label;
    QString path;
};

QString libreOfficeArguments(const QString& profile)
{
    return QStringLiteral("-env:UserInstallation=file://") + profile;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts and images need it
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"--convert")
        return convert(args[1], args[2]);
    if (args.size() == 3 && args[0] == u"--generate") {
        QFile f(args[2]);
        const QByteArray rtf = generate(qint64(args[1].toInt()) * 1024 * 1024);
        return f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size() ? 0 : 1;
    }

    const bool libreOffice = !args.removeAll(QStringLiteral("--no-libreoffice"));
    int rounds = 3;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < args.size()) {
        rounds = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    QList<int> sizes;
    for (const QString& a : args)
        sizes.append(a.toInt());
    if (sizes.isEmpty())
        sizes = {5, 50};

    QTemporaryDir dir;
    std::vector<Subject> subjects;
    for (int mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("generated-%1mb.rtf").arg(mb));
        QFile f(path);
        const QByteArray rtf = generate(qint64(mb) * 1024 * 1024);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
            return 1;
        subjects.push_back({QStringLiteral("generated %1 MB").arg(mb), path});
    }
    QString error;
    const QString exported = BenchDocuments::libreOfficeRtf(5, &error);
    if (exported.isEmpty())
        std::printf("(no LibreOffice export: %s)\n", qPrintable(error));
    else
        subjects.push_back({QStringLiteral("LibreOffice export"), exported});
    for (const char* name : {"rtfpipe/Issue52.rtf", "rtfpipe/PictureObjectEmbed2.rtf", "rtfpipe/Issue46.rtf"})
        subjects.push_back({QString::fromLatin1(name).section(u'/', 1),
                            QStringLiteral(VELMORA_RTF_TEST_DIR "/") + QString::fromLatin1(name)});

    const QString soffice = libreOffice ? QStandardPaths::findExecutable(QStringLiteral("soffice")) : QString();
    const QString profile = dir.filePath(QStringLiteral("profile"));
    if (!soffice.isEmpty()) // makes the profile: LibreOffice's one-time first start
        runProcess(soffice, {libreOfficeArguments(profile), QStringLiteral("--headless"),
                             QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"),
                             dir.filePath(QStringLiteral("lo")), subjects.back().path});
    std::printf("Whole processes: start, load the RTF, write it back as RTF, end. Median of %d rounds, seconds.\n"
                "ours: wall / CPU of the process, then inside it the reader's and the writer's wall time and the\n"
                "peak resident size; LibreOffice: wall / CPU of soffice and its children. Load average %s.\n",
                rounds, qPrintable(BenchStats::loadAverage()));
    std::printf("%-28s %8s %8s %8s %8s %8s %8s %10s %10s %7s\n", "file", "MB", "ours", "cpu", "read", "write",
                "peak MB", "soffice", "cpu", "ratio");
    for (const Subject& subject : subjects) {
        std::vector<double> wall, cpu, read, write, peak, loWall, loCpu;
        QString characters;
        for (int round = 0; round < rounds; ++round) {
            const Timed ours =
                runProcess(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--convert"), subject.path, dir.filePath(QStringLiteral("ours.rtf"))});
            const QList<QByteArray> v = ours.output.trimmed().split(' ');
            if (ours.wall < 0 || v.size() != 6) {
                std::printf("%-28s our conversion failed\n", qPrintable(subject.label));
                break;
            }
            wall.push_back(ours.wall);
            cpu.push_back(ours.cpu);
            read.push_back(v[0].toDouble());
            write.push_back(v[2].toDouble());
            peak.push_back(v[4].toDouble() / 1024.0);
            if (!soffice.isEmpty()) {
                const Timed lo =
                    runProcess(soffice, {libreOfficeArguments(profile), QStringLiteral("--headless"),
                                         QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                                         QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo")), subject.path});
                if (lo.wall >= 0) {
                    loWall.push_back(lo.wall);
                    loCpu.push_back(lo.cpu);
                }
            }
        }
        if (wall.empty())
            continue;
        const double ourWall = BenchStats::median(wall);
        const double theirWall = BenchStats::median(loWall);
        auto f = [](double v, int decimals = 3) { return QString::number(v, 'f', decimals); };
        std::printf("%-28s %8s %8s %8s %8s %8s %8s %10s %10s %7s\n", qPrintable(subject.label),
                    qPrintable(f(QFileInfo(subject.path).size() / 1048576.0, 2)), qPrintable(f(ourWall)),
                    qPrintable(f(BenchStats::median(cpu))), qPrintable(f(BenchStats::median(read))),
                    qPrintable(f(BenchStats::median(write))), qPrintable(f(BenchStats::median(peak), 1)),
                    loWall.empty() ? "-" : qPrintable(f(theirWall)),
                    loCpu.empty() ? "-" : qPrintable(f(BenchStats::median(loCpu))),
                    loWall.empty() ? "-" : qPrintable(QString(f(theirWall / ourWall, 1) + u'x')));
        std::fflush(stdout);
    }
    return 0;
}
