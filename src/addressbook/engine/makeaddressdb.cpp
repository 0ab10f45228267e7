// Build step: puts a new, empty address book (the protected rows only) into the application folder
// when there is none, and leaves an existing one alone, so a rebuild never loses contacts.
#include "addressbook/engine/AddressDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: makeaddressdb <path of data97.mdb>\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path))
        return 0;
    if (const Status created = AddressDatabase::create(path); !created) {
        QTextStream(stderr) << created.error().description << '\n';
        return 1;
    }
    return 0;
}
