#pragma once

#include <QString>
#include <QStringList>

// Starts other programs as argument lists, never through a shell, so nothing in a path or an
// argument can change what runs.
namespace ProcessLauncher {

// Full path of an executable found on PATH (or the path itself when it names an executable file).
QString findProgram(const QString& program);
// Starts the program detached; false when it cannot be started.
bool startDetached(const QString& program, const QStringList& arguments = {}, const QString& workingDir = {});
// Splits a command line the way a user types one (quotes group words); no shell features.
QStringList splitCommandLine(const QString& commandLine);
// Starts a whole command line: its first word is the program, the rest its arguments.
bool startCommandLine(const QString& commandLine);

} // namespace ProcessLauncher
