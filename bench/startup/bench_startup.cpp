// Time from process start to the main window shown with Document 1, as whole processes: the
// program is started with VELMORA_QUIT_WHEN_SHOWN, which ends it as soon as its first window is up.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir config;
    // Measured without the splash window, which by design stays up for 3.5 s.
    QDir().mkpath(config.filePath(QStringLiteral("VelmoraV2")));
    QFile conf(config.filePath(QStringLiteral("VelmoraV2/VelmoraV2.conf")));
    if (!conf.open(QIODevice::WriteOnly) || conf.write("[Options]\nShow%20Splash%20at%20Startup=0\n") < 0)
        return 1;
    conf.close();
    QTextStream out(stdout);
    std::vector<double> times;
    for (int i = 0; i < runs + 1; ++i) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(VELMORA_APP_PROGRAM), {});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            out << "start-up failed: " << process.readAllStandardError() << Qt::endl;
            return 1;
        }
        if (i > 0) // the first run warms the file cache
            times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    out << "start-up to main window with Document 1 (splash off by setting): median "
        << times[times.size() / 2] << " ms, best " << times.front() << " ms, worst " << times.back() << " ms over "
        << times.size() << " runs" << Qt::endl;
    return 0;
}
