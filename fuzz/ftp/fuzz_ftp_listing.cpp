// The directory listing parser and the operation parser on arbitrary bytes: every entry found has
// a name without line breaks, and no operation that passes lets a line break or NUL through.
#include "ftp/engine/FtpListParser.h"
#include "ftp/engine/InetCommand.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = FtpListParser::decode(input);
    for (const FtpListEntry& entry : FtpListParser::parse(text)) {
        if (entry.name.isEmpty() || entry.name.contains(u'\n') || entry.name.contains(u'\r'))
            abort();
    }
    const Result<InetCommand> command = InetCommand::parse(text);
    if (command) {
        for (const QString& arg : command->args)
            if (arg.isEmpty() || arg.contains(u'\n') || arg.contains(u'\r') || arg.contains(u'\0'))
                abort();
    }
    return 0;
}
