#include "imageviewer/engine/PictureDecoder.h"

#include "imageviewer/engine/ImageErrors.h"
#include "imageviewer/engine/JpegDecoder.h"
#include "imageviewer/engine/PictureProcess.h"
#include "platform/AtomicFile.h"
#include "platform/Job.h"
#include "platform/Posix.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

Picture Picture::still(const QImage& image)
{
    Picture picture;
    if (!image.isNull()) {
        picture.frames.append(image);
        picture.delays.append(0);
    }
    return picture;
}

namespace PictureDecoder {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(PictureDecoder)
};

const QString Source = errorSource(u"PictureDecoder");

// An animation whose frames outnumber this is shown up to here; nothing real comes close.
constexpr int MaxFrames = 5000;

qint64 bytesFor(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) * 4;
}

// Painting is fastest from these two formats, so the worker converts once instead of the
// paint code converting on every repaint.
QImage forDisplay(QImage image)
{
    if (image.hasAlphaChannel()) {
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
    } else if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
    return image;
}

// As the EXIF orientation says (the order of Qt's own readers: mirror and flip, then turn).
QImage turned(const QImage& image, QImageIOHandler::Transformations how)
{
    if (how == QImageIOHandler::TransformationNone)
        return image;
    if (how == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage result = image.mirrored(how.testFlag(QImageIOHandler::TransformationMirror),
                                   how.testFlag(QImageIOHandler::TransformationFlip));
    if (how.testFlag(QImageIOHandler::TransformationRotate90))
        result = result.transformed(QTransform().rotate(90));
    return result;
}

void raiseAllocationLimit()
{
    // The readers' own guard (128 MB in Qt 6.4) would refuse pictures our limit allows.
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(MemoryLimitBytes >> 20)); });
}

AppError readFailure(const QImageReader& reader);

Result<Picture> readFrames(QImageReader& reader, qint64 limit, const CancelToken& cancel)
{
    Picture picture;
    qint64 total = 0;
    picture.loopCount = reader.loopCount();
    while (picture.frames.size() < MaxFrames) {
        if (cancel.cancelled())
            return ImageErrors::cancelled(Source);
        QImage frame;
        // Some readers (MNG) report success for a damaged frame and hand back no picture.
        if (!reader.read(&frame) || frame.isNull()) {
            if (picture.frames.isEmpty())
                return readFailure(reader);
            break; // a damaged later frame ends the animation where it breaks
        }
        total += bytesFor(frame.size());
        if (total > limit)
            return ImageErrors::tooLarge(frame.size(), total, limit, Source);
        picture.frames.append(forDisplay(std::move(frame)));
        picture.delays.append(qMax(reader.nextImageDelay(), 20));
        if (!reader.canRead())
            break;
    }
    return picture;
}

// Opening the file ourselves gives the system's own reason when it cannot be read at all.
Status checkReadable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return ImageErrors::fromErrno(ENOENT, Source);
    const Posix::UniqueFd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return ImageErrors::fromErrno(errno, Source);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode))
        return ImageErrors::fromErrno(EISDIR, Source);
    return {};
}

AppError readFailure(const QImageReader& reader)
{
    const auto* file = qobject_cast<const QFile*>(reader.device());
    if (file && file->error() == QFileDevice::ReadError)
        return ImageErrors::fromErrno(EIO, Source);
    return ImageErrors::invalidPicture(reader.errorString(), Source);
}

} // namespace

Result<Picture> decode(const QString& path, const Options& options, const CancelToken& cancel)
{
    // The reasons a file cannot be read at all are found here, in the system's own words.
    if (Status readable = checkReadable(path); !readable)
        return readable.error();
    return PictureProcess::decode(path, options, cancel);
}

Result<Picture> decodeHere(const QString& path, const Options& options, const CancelToken& cancel)
{
    raiseAllocationLimit();
    if (Status readable = checkReadable(path); !readable)
        return readable.error();

    if (std::optional<Result<QImage>> jpeg = JpegDecoder::decode(path, options.memoryLimitBytes, cancel)) {
        if (!*jpeg)
            return jpeg->error();
        if (!options.autoOrient)
            return Picture::still(**jpeg);
        if (cancel.cancelled()) // turning a large picture takes a while too
            return ImageErrors::cancelled(Source);
        return Picture::still(turned(**jpeg, QImageReader(path).transformation()));
    }
    if (cancel.cancelled())
        return ImageErrors::cancelled(Source);

    // By name: the extension picks formats without a signature (TGA), the content the others,
    // so a picture under the wrong extension is still recognised.
    QImageReader reader(path);
    reader.setAutoTransform(options.autoOrient);
    if (!reader.canRead())
        return readFailure(reader);
    const QSize size = reader.size();
    if (size.isValid() && bytesFor(size) > options.memoryLimitBytes)
        return ImageErrors::tooLarge(size, bytesFor(size), options.memoryLimitBytes, Source);

    if (reader.supportsAnimation() && reader.imageCount() != 1)
        return readFrames(reader, options.memoryLimitBytes, cancel);

    // Qt's readers cannot be stopped inside read(); the steps around it can.
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return readFailure(reader);
    if (cancel.cancelled())
        return ImageErrors::cancelled(Source);
    return Picture::still(forDisplay(std::move(image)));
}

QStringList readableExtensions()
{
    QStringList extensions;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        extensions.append(QString::fromLatin1(format).toLower());
    extensions.removeDuplicates();
    extensions.sort();
    return extensions;
}

namespace {

Status writePicture(const QImage& image, const QByteArray& format, const QString& path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return AppError::application(ImageErrors::PathFileAccess, Source, writer.errorString());
    // The platform's save reports errno values; the viewer's table has numbers of its own.
    const Status saved = writeFileAtomically(path, buffer.data());
    if (!saved && saved.error().domain == AppError::Domain::System)
        return ImageErrors::fromErrno(int(saved.error().number), Source);
    return saved;
}

} // namespace

Status saveAsBitmap(const QImage& image, const QString& path)
{
    if (image.isNull())
        return ImageErrors::invalidPicture(Text::tr("no picture to save"), Source);
    // A plain 24-bit bitmap, as the older platform saved; transparent parts come out white.
    QImage out(image.size(), QImage::Format_RGB888);
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        painter.drawImage(0, 0, image);
    }
    return writePicture(out, "bmp", path);
}

Status savePicture(const QImage& image, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || suffix == u"bmp" || suffix == u"dib")
        return saveAsBitmap(image, path);
    if (image.isNull())
        return ImageErrors::invalidPicture(Text::tr("no picture to save"), Source);
    const QByteArray format = suffix.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        return AppError::application(
            ImageErrors::PathFileAccess, Source,
            Text::tr("Pictures cannot be saved as .%1 files. Choose a name ending in .bmp or .png.").arg(suffix));
    return writePicture(image, format, path);
}

} // namespace PictureDecoder

PictureLoader::PictureLoader(QObject* parent) : QObject(parent) {}

// The decodes still running are children: they are stopped and waited for.
PictureLoader::~PictureLoader() = default;

void PictureLoader::load(const QString& path, const PictureDecoder::Options& options, Done done)
{
    const bool wasBusy = busy();
    if (m_job)
        m_job->abandon(); // the decode nobody waits for any more stops
    m_done = std::move(done);
    auto* job = new Job(this);
    job->setObjectName(QStringLiteral("PictureLoader"));
    m_job = job;
    auto decoded = std::make_shared<Result<Picture>>(Picture());
    connect(job, &Job::finished, this, [this, job, decoded] {
        job->deleteLater();
        m_job = nullptr;
        Done answer = std::exchange(m_done, nullptr);
        emit busyChanged(false);
        if (answer)
            answer(std::move(*decoded));
    });
    (void)job->start([path, options, decoded](const CancelToken& cancel) {
        *decoded = PictureDecoder::decode(path, options, cancel);
        return decoded->has_value() ? Status() : Status(decoded->error());
    });
    if (!wasBusy)
        emit busyChanged(true);
}

void PictureLoader::cancel()
{
    if (!busy())
        return;
    std::exchange(m_job, nullptr)->abandon();
    m_done = nullptr;
    emit busyChanged(false);
}

bool PictureLoader::busy() const
{
    return m_job != nullptr;
}
