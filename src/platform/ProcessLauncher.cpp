/*
 * Finds programs and starts them detached, with startCommandLine() splitting the text and passing
 * the words to startDetached(). A name with a slash is taken as a path, relative to the current
 * folder unless absolute; other names are searched on PATH. An empty command line or a program not
 * found gives false before anything is started.
 */
#include "platform/ProcessLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ProcessLauncher {

QString findProgram(const QString& program)
{
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    const QString path = findProgram(program);
    if (path.isEmpty())
        return false;
    return QProcess::startDetached(path, arguments, workingDir);
}

QStringList splitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}

bool startCommandLine(const QString& commandLine)
{
    QStringList words = splitCommandLine(commandLine);
    if (words.isEmpty())
        return false;
    // For "/opt/my app/run" -x, quotes included, the program is /opt/my app/run and -x is left as
    // its argument.
    const QString program = words.takeFirst();
    return startDetached(program, words);
}

} // namespace ProcessLauncher
