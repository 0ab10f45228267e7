// A command-line front end to the archive engines, so the benchmark can time them the way it
// times zip, unzip and 7z: one fresh process per step.
//   velmora-zip create ARCHIVE NAME...   packs the names (folders with all they hold) from the
//                                        current folder, deflate level 6
//   velmora-zip extract ARCHIVE FOLDER   extracts everything, replacing existing files
// Exit code: the library's result (0 = success).
#include "archive/engine/cUnzip.h"
#include "archive/engine/cZip.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: velmora-zip create ARCHIVE NAME... | extract ARCHIVE FOLDER\n", stderr);
    return 2;
}

int create(const QString& archive, const QStringList& names)
{
    cZip zip;
    zip.setZipFile(archive);
    zip.setStoreFolderNames(true);
    zip.setStoreDirectories(true);
    zip.setIncludeSystemAndHiddenFiles(true); // as zip -r does
    zip.setMessageLevel(1);
    QObject::connect(&zip, &cZip::Progress,
                     [](int, const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    // Folders named on the command line are packed with everything below them, as zip -r does.
    zip.options().fRecurse = 1;
    for (const QString& name : names)
        zip.AddFileSpec(name);
    const Status run = zip.zip();
    if (!run) {
        std::fprintf(stderr, "%s\n", qPrintable(run.error().description));
        return 1;
    }
    return zip.result();
}

int extract(const QString& archive, const QString& folder)
{
    cUnzip unzip;
    unzip.setZipFile(archive);
    unzip.setUnzipFolder(folder);
    unzip.setUseFolderNames(true);
    unzip.setOverwriteExisting(true);
    unzip.setCaseSensitiveFileNames(true);
    unzip.setMessageLevel(1);
    QObject::connect(&unzip, &cUnzip::Progress,
                     [](int, const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    const Result<bool> failed = unzip.unzip();
    if (!failed) {
        std::fprintf(stderr, "%s\n", qPrintable(failed.error().description));
        return 1;
    }
    return *failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() >= 3 && args[0] == QLatin1String("create"))
        return create(args[1], args.mid(2));
    if (args.size() == 3 && args[0] == QLatin1String("extract"))
        return extract(args[1], args[2]);
    return usage();
}
