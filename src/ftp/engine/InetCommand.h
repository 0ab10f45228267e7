#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

// One operation text given to Inet::Execute, split into its verb and arguments. An argument is
// either a word or a name in double quotes; a quoted name ends at the quote that is followed by a
// blank or the end of the text, so names holding quotes still come through.
struct InetCommand
{
    enum class Op { Dir, Cd, CdUp, Get, Put, Delete, Rmdir, Mkdir, Rename, Size, Close };

    Op op = Op::Dir;
    QStringList args;

    // Refuses unknown verbs, a wrong number of arguments, empty names and names holding a carriage
    // return, a line feed or a NUL, which would let a name smuggle a second command to the server.
    static Result<InetCommand> parse(const QString& operation);
    static QString verb(Op op);
};
