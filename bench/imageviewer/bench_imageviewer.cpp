// Opening a 50-megapixel JPEG in the image viewer until it is on screen, against ImageMagick's
// `convert` decoding the same file (`convert FILE null:`) as a whole process.
//
//   bench_imageviewer [runs] [picture.jpg]
//
// Without a picture one is made: 8660 × 5774 pixels of a photograph-like pattern at quality 90.
// Each run starts, in turn, convert and this program in its child mode, which starts the suite,
// opens the image viewer, runs File > Open on the picture and ends when the picture is painted.
// Reported: convert's whole process, ours as a whole process (suite start-up included), and ours
// from the Open command to the picture on screen.
#include "editor/DocumentCommands.h"
#include "imageviewer/ui/ImageArea.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/modImageMain.h"
#include "platform/QtUiServices.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

const QSize PictureSize(8660, 5774);

// CPU seconds (user and system) of this process, or of its finished children.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Answers the Open dialog with the picture; every other dialog is the real one.
class AnsweringUi : public QtUiServices
{
public:
    explicit AnsweringUi(QString file) : m_file(std::move(file)) {}
    std::optional<QString> openFile(QWidget*, const FileRequest&) override { return m_file; }

private:
    QString m_file;
};

// Child mode: the suite with the viewer; prints the milliseconds from Open to the painted picture.
int showPicture(int argc, char** argv, const QString& file)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraV2"));
    setUiServices(std::make_unique<AnsweringUi>(file));
    if (!mMain::Main([](frmMain& main) {
            DocumentCommands::install(main);
            modImageMain::install(main, {});
        }))
        return 2;
    frmMain* main = mMain::mainWindow();
    main->runCommand(QStringLiteral("mnuimagevieweropen"));
    frmImageMain* viewer = modImageMain::viewer();
    QElapsedTimer clock;
    qint64 shown = -1;
    double cpuAtOpen = 0;
    double cpu = 0;
    const ImageArea* area = viewer->findChild<ImageArea*>(QStringLiteral("Image1"));
    QObject::connect(area, &ImageArea::painted, viewer, [&] {
        if (shown < 0 && area->currentImage().size() == PictureSize) {
            shown = clock.nsecsElapsed();
            cpu = cpuSeconds(RUSAGE_SELF) - cpuAtOpen;
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        }
    });
    QTimer::singleShot(0, viewer, [&] {
        cpuAtOpen = cpuSeconds(RUSAGE_SELF);
        clock.start();
        viewer->Open();
    });
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    QApplication::exec();
    QTextStream(stdout) << (shown < 0 ? -1.0 : shown / 1e6) << ' ' << cpu * 1000 << Qt::endl;
    mMain::Shutdown();
    return shown < 0 ? 1 : 0;
}

// A photograph-like picture: smooth shapes with fine grain, which JPEG neither flattens nor inflates.
bool makePicture(const QString& path)
{
    QImage image(PictureSize, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double u = x / 900.0;
            const double v = y / 700.0;
            const int grain = int(random.bounded(24)) - 12;
            const int r = int(120 + 90 * std::sin(u + 0.7 * v)) + grain;
            const int g = int(110 + 80 * std::sin(1.3 * v - 0.4 * u)) + grain;
            const int b = int(130 + 70 * std::cos(0.8 * u * v)) + grain;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image.save(path, "JPEG", 90);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString convertProgram()
{
    const QString chosen = qEnvironmentVariable("VELMORA_CONVERT");
    if (!chosen.isEmpty())
        return chosen;
    // ImageMagick's own program, not a wrapper that may stand before it on the PATH.
    for (const char* candidate : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (QFile::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--show") == 0)
        return showPicture(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir scratch;
    QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.filePath(QStringLiteral("photo-50mp.jpg"));
    if (argc <= 2) {
        out << "making " << PictureSize.width() << " × " << PictureSize.height() << " JPEG…" << Qt::endl;
        if (!makePicture(picture))
            return 1;
    }
    const QString convert = convertProgram();
    if (convert.isEmpty()) {
        out << "ImageMagick's convert is not installed" << Qt::endl;
        return 1;
    }
    // The suite without its splash window, in a settings folder of its own.
    QDir(scratch.path()).mkpath(QStringLiteral("config/VelmoraV2"));
    QFile conf(scratch.filePath(QStringLiteral("config/VelmoraV2/VelmoraV2.conf")));
    if (!conf.open(QIODevice::WriteOnly) || conf.write("[Options]\nShow%20Splash%20at%20Startup=0\n") < 0)
        return 1;
    conf.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("VELMORA_APP_DIR"), scratch.path());
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    struct Timing
    {
        double wall = -1; // milliseconds
        double cpu = 0;   // milliseconds of user and system time
    };
    auto timed = [&](const QString& program, const QStringList& arguments, QByteArray* output) -> Timing {
        const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            out << program << " failed: " << process.readAllStandardError() << Qt::endl;
            return {};
        }
        Timing timing{clock.nsecsElapsed() / 1e6, (cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) * 1000};
        if (output)
            *output = process.readAllStandardOutput();
        return timing;
    };

    std::vector<double> theirWall, theirCpu, processWall, processCpu, openWall, openCpu;
    for (int i = 0; i <= runs; ++i) {
        QByteArray printed;
        const Timing magick = timed(convert, {picture, QStringLiteral("null:")}, nullptr);
        const Timing process =
            timed(QCoreApplication::applicationFilePath(), {QStringLiteral("--show"), picture}, &printed);
        if (magick.wall < 0 || process.wall < 0)
            return 1;
        if (i == 0) // the first round warms the file cache
            continue;
        theirWall.push_back(magick.wall);
        theirCpu.push_back(magick.cpu);
        processWall.push_back(process.wall);
        processCpu.push_back(process.cpu);
        const QList<QByteArray> open = printed.simplified().split(' ');
        openWall.push_back(open.value(0).toDouble());
        openCpu.push_back(open.value(1).toDouble());
    }
    double load[3] = {};
    getloadavg(load, 3);
    const double convertMs = median(theirWall);
    const double convertCpu = median(theirCpu);
    out << "50-megapixel JPEG (" << QFileInfo(picture).size() / 1024 << " KB), median of " << runs
        << " runs, load average " << load[0] << ":" << Qt::endl;
    out << "                                          wall ms   × convert   CPU ms   × convert" << Qt::endl;
    auto row = [&](const char* what, double wall, double cpu) {
        out << what << qSetFieldWidth(10) << qRound(wall) << qRound(100 * wall / convertMs) / 100.0 << qRound(cpu)
            << qRound(100 * cpu / convertCpu) / 100.0 << qSetFieldWidth(0) << Qt::endl;
    };
    row("  ImageMagick convert FILE null:       ", convertMs, convertCpu);
    row("  viewer, Open to picture on screen    ", median(openWall), median(openCpu));
    row("  viewer process (start, Open, shown)  ", median(processWall), median(processCpu));
    return 0;
}
