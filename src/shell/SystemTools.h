#pragma once

#include "platform/Result.h"

#include <QString>

#include <span>

// The Tools and Info entries that start the system's own management programs. Each entry names the
// Linux programs that do its job, in the order they are tried; the first one installed is started
// with an argument list, never through a shell. Programs that live in a terminal are started
// inside the first terminal emulator installed. The table is in SystemTools.cpp and listed in
// docs/system-tools.md.
namespace SystemTools {

struct Program
{
    const char* program;
    const char* arguments; // fixed words separated by spaces, or nullptr
    bool terminal;         // runs in a terminal window
    const char* package;   // the Debian package that provides it
};

struct Tool
{
    const char* command; // id of the main window's command
    const char* caption;
    std::span<const Program> programs;
};

struct Terminal
{
    const char* program;
    const char* runOption; // what comes before the program to run and its arguments
    const char* package;   // nullptr for the system's own choice among the others
};

std::span<const Tool> tools();
std::span<const Terminal> terminals();
const Tool* find(const QString& command);

// Starts the first of the tool's programs that is installed and starts. The error's description
// says, for the user, what is missing and which Debian packages provide it.
Status start(const Tool& tool);

} // namespace SystemTools
