#include "platform/RegistryStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

// Changes one registry root as fast as it can, so tests can race processes against each other:
// registry_writer ROOT PREFIX COUNT sets, for each i below COUNT, Software\Race\<PREFIX><i> "Value" = i
// and Software\Race\Shared "<PREFIX><i>" = i. It starts on the first line of its input, so that all
// writers of a test begin together, and stops with the reason at the first refused change.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: registry_writer ROOT PREFIX COUNT\n", stderr);
        return 2;
    }
    const auto root = RegistryStore::Root(args.at(1).toUInt());
    const QString prefix = args.at(2);
    const int count = args.at(3).toInt();
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        const RegistryStore::Value value = RegistryStore::Value::dword(quint32(i));
        Status written =
            RegistryStore::setValue(root, QStringLiteral("Software\\Race\\") + name, QStringLiteral("Value"), value);
        if (written)
            written = RegistryStore::setValue(root, QStringLiteral("Software\\Race\\Shared"), name, value);
        if (!written) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(written.error().description));
            return 1;
        }
    }
    return 0;
}
