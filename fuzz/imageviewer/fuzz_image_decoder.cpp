#include "imageviewer/engine/FileAttributes.h"
#include "imageviewer/engine/PictureDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> scratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::unique_ptr<QCoreApplication> app = std::make_unique<QCoreApplication>(*argc, *argv);
    scratch = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // Samba's attribute values: whatever is read must survive a rewrite unchanged.
    if (const std::optional<quint32> attributes = FileAttributes::parseDosAttrib(input)) {
        const QByteArray rewritten = FileAttributes::encodeDosAttrib(*attributes, input);
        if (FileAttributes::parseDosAttrib(rewritten) != attributes)
            abort();
    }

    // Pictures, named by the extension the first byte picks, so formats without a signature get tried too.
    static const char* const extensions[] = {"jpg", "png", "gif", "bmp", "ico", "tga", "tif", "webp"};
    const QString path =
        scratch->filePath(QStringLiteral("input.") + QLatin1String(extensions[size ? data[0] % 8 : 0]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        return 0;
    file.close();
    PictureDecoder::Options options;
    options.memoryLimitBytes = 64 << 20; // keep each input small enough for the fuzzer's memory limit
    const Result<Picture> picture = PictureDecoder::decodeHere(path, options);
    // The plugins' own guard, which the first decode raised to the viewer's limit, back to the fuzzer's.
    QImageReader::setAllocationLimit(64);
    if (picture && picture->isNull())
        abort(); // a success always carries a picture
    QFile::remove(path);
    return 0;
}
