/*
 * Runs a picture decode across two processes. In the viewer, decode() starts the helper with an
 * inherited memory file, waits for its end or a cancel, and readAnswer() turns the helper's
 * standard output into frames mapped from that file. In the helper, serve() caps the address
 * space, decodes, writes the pixels into the file and then prints where each frame lies. Both
 * halves share the order of the four arguments and the text of the answer, so a change on one side
 * needs the same on the other.
 */
#include "imageviewer/engine/PictureProcess.h"

#include "imageviewer/engine/ImageErrors.h"
#include "platform/Posix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace PictureProcess {

namespace {

struct Text
{
    // Messages are looked up in the translation context "PictureDecoder", whatever the name of the
    // struct.
    Q_DECLARE_TR_FUNCTIONS(PictureDecoder)
};

const QString Source = errorSource(u"PictureDecoder");
const QString ProgramName = QStringLiteral("velmora-picture-decoder");

// Room for the program's own stack, its small allocations and the readers' tables, on top of the budget.
constexpr qint64 ProgramAllowance = qint64(96) << 20;
// Also returned after a reported error: the failure travels in the answer, not in the exit code.
constexpr int ExitDone = 0;
// decode() does not look at this number; with nothing printed, readAnswer() ends in garbled().
constexpr int ExitBadArguments = 2;

// Beside the program, as installed; the build tree's copy serves the tests.
QString program()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(ProgramName);
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef VELMORA_PICTURE_DECODER
    const QString built = QStringLiteral(VELMORA_PICTURE_DECODER);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

// ---- the decoding program's side ----

qint64 addressSpaceInUse()
{
    // The first field of statm is the size of the whole address space in pages: 25000 pages of
    // 4096 bytes give 102400000.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong(&ok);
    return ok ? pages * ::sysconf(_SC_PAGESIZE) : -1;
}

bool capAddressSpace(qint64 budget)
{
    // RLIMIT_AS counts what is already mapped, libraries included, so that is added to the budget.
    // With 200 MiB in use and a budget of 1024 MiB the cap is 200 + 1024 + 96 = 1320 MiB.
    const qint64 used = addressSpaceInUse();
    if (used < 0)
        return false;
    struct rlimit limit
    {
    };
    limit.rlim_cur = limit.rlim_max = rlim_t(used + budget + ProgramAllowance);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

bool writeAt(int fd, const uchar* data, qint64 size, qint64 offset)
{
    // pwrite may take fewer bytes than offered, so the loop goes on with the rest; an interrupted
    // call is repeated.
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

void say(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

// Two lines: domain and number, then the description. Percent-encoding keeps a line break in the
// description from splitting the answer. The error's source is not sent; readAnswer() fills in its
// own.
void sayError(const AppError& error)
{
    say("error " + QByteArray::number(int(error.domain)) + ' ' + QByteArray::number(error.number) + '\n' +
        QUrl::toPercentEncoding(error.description) + '\n');
}

// mmap takes only offsets that are multiples of the page size. With pages of 4096 bytes, 5000
// becomes 8192 and 4096 stays as it is.
qint64 pageAligned(qint64 offset)
{
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    return (offset + page - 1) / page * page;
}

// ---- the viewer's side ----

struct Frame
{
    // The fields stand in the order of the six numbers on a frame's line, as serve() prints them.
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
    int delay = 0;
    qint64 offset = 0;
};

struct Mapping
{
    void* base;
    size_t length;
};

// QImage calls this when the last image sharing the pixels goes, so the mapping lives as long as
// any copy of the frame.
void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->base, mapping->length);
    delete mapping;
}

AppError garbled()
{
    return ImageErrors::invalidPicture(Text::tr("the decoder's answer could not be read"), Source);
}

// Reads either an error or "picture <count> <loops>" followed by a line for each frame. For
// "picture 2 -1" at least three lines are needed; the empty piece after the final line break does
// no harm.
Result<Picture> readAnswer(const QByteArray& answer, int fd)
{
    QList<QByteArray> lines = answer.split('\n');
    const QList<QByteArray> head = lines.value(0).split(' ');
    if (head.value(0) == "error" && head.size() == 3) {
        AppError error;
        error.domain = AppError::Domain(head[1].toInt());
        error.number = head[2].toLongLong();
        error.source = Source;
        error.description = QString::fromUtf8(QByteArray::fromPercentEncoding(lines.value(1)));
        return error;
    }
    if (head.value(0) != "picture" || head.size() != 3)
        return garbled();
    const int count = head[1].toInt();
    if (count < 1 || lines.size() < count + 1)
        return garbled();
    Picture picture;
    picture.loopCount = head[2].toInt();
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> f = lines[i + 1].split(' ');
        if (f.size() != 6)
            return garbled();
        Frame frame{f[0].toInt(), f[1].toInt(),     qsizetype(f[2].toLongLong()), QImage::Format(f[3].toInt()),
                    f[4].toInt(), f[5].toLongLong()};
        const size_t length = size_t(frame.bytesPerLine) * size_t(frame.height);
        if (frame.width <= 0 || frame.height <= 0 || length == 0)
            return garbled();
        // A mapping outlives its descriptor, so the frames stay valid after decode() closes the
        // memory file.
        void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, off_t(frame.offset));
        if (base == MAP_FAILED)
            return ImageErrors::fromErrno(errno, Source);
        picture.frames.append(QImage(static_cast<uchar*>(base), frame.width, frame.height, frame.bytesPerLine,
                                     frame.format, unmap, new Mapping{base, length}));
        picture.delays.append(frame.delay);
    }
    return picture;
}

} // namespace

Result<Picture> decode(const QString& path, const PictureDecoder::Options& options, const CancelToken& cancel)
{
    const QString decoder = program();
    if (decoder.isEmpty())
        return ImageErrors::invalidPicture(Text::tr("the picture decoder %1 is missing").arg(ProgramName), Source);
    const Posix::UniqueFd pixels(::memfd_create("velmora-picture", MFD_CLOEXEC));
    if (!pixels)
        return ImageErrors::fromErrno(errno, Source);

    QProcess process;
    process.setProgram(decoder);
    process.setArguments({path, options.autoOrient ? QStringLiteral("1") : QStringLiteral("0"),
                          QString::number(options.memoryLimitBytes), QString::number(pixels.get())});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
    // Only the decoder gets the memory file; other programs started meanwhile do not.
    const int fd = pixels.get();
    // Runs in the child before the program is loaded and clears close-on-exec on the child's copy
    // alone. The descriptor keeps its number there, which is why the number can be passed as an
    // argument.
    process.setChildProcessModifier([fd] { ::fcntl(fd, F_SETFD, 0); });
    process.start();
    if (!process.waitForStarted(-1))
        return ImageErrors::invalidPicture(Text::tr("the picture decoder %1 did not start").arg(ProgramName), Source);
    // Each wait lasts up to 40 ms, then the cancel token is asked. The state test ends the loop
    // when the wait fails because the program is already gone.
    while (!process.waitForFinished(40) && process.state() != QProcess::NotRunning) {
        if (cancel.cancelled()) {
            process.kill();
            process.waitForFinished(-1);
            return ImageErrors::cancelled(Source);
        }
    }
    // A cancel that comes as the program ends still wins over its answer.
    if (cancel.cancelled())
        return ImageErrors::cancelled(Source);
    if (process.exitStatus() != QProcess::NormalExit)
        return ImageErrors::invalidPicture(Text::tr("the decoder stopped on it"), Source);
    return readAnswer(process.readAllStandardOutput(), fd);
}

int serve(const QStringList& arguments, bool (*outOfMemory)())
{
    if (arguments.size() != 4)
        return ExitBadArguments;
    PictureDecoder::Options options;
    options.autoOrient = arguments[1] == u"1";
    options.memoryLimitBytes = arguments[2].toLongLong();
    const int fd = arguments[3].toInt();
    // The plugins are loaded before the cap, so it is left whole for the picture.
    (void)QImageReader::supportedImageFormats();
    if (!capAddressSpace(options.memoryLimitBytes)) {
        sayError(ImageErrors::fromErrno(errno, Source));
        return ExitDone;
    }
    Result<Picture> picture = Picture();
    try {
        picture = PictureDecoder::decodeHere(arguments[0], options);
    } catch (const std::bad_alloc&) {
        // Reported below: the allocation that threw failed first.
    }
    // Asked before the result is looked at, since a reader may call a failed allocation a damaged
    // file. Even a picture that came through is dropped then.
    if (outOfMemory()) {
        sayError(ImageErrors::overBudget(options.memoryLimitBytes, Source));
        return ExitDone;
    }
    if (!picture) {
        sayError(picture.error());
        return ExitDone;
    }
    QByteArray answer =
        "picture " + QByteArray::number(picture->frames.size()) + ' ' + QByteArray::number(picture->loopCount) + '\n';
    qint64 offset = 0;
    for (qsizetype i = 0; i < picture->frames.size(); ++i) {
        const QImage& frame = picture->frames[i];
        offset = pageAligned(offset);
        if (!writeAt(fd, frame.constBits(), frame.sizeInBytes(), offset)) {
            // A memory file with no room left means that memory ran out, so it is reported as such
            // and not as a full disk.
            sayError(ImageErrors::fromErrno(errno == ENOSPC ? ENOMEM : errno, Source));
            return ExitDone;
        }
        answer += QByteArray::number(frame.width()) + ' ' + QByteArray::number(frame.height()) + ' ' +
                  QByteArray::number(frame.bytesPerLine()) + ' ' + QByteArray::number(int(frame.format())) + ' ' +
                  QByteArray::number(picture->delays.value(i)) + ' ' + QByteArray::number(offset) + '\n';
        // The next round moves this up to a page boundary: after a first frame of 10000 bytes the
        // second starts at 12288, given pages of 4096.
        offset += frame.sizeInBytes();
    }
    // Sent once the pixels of the last frame are written, so an error on the way stands alone on
    // standard output.
    say(answer);
    return ExitDone;
}

} // namespace PictureProcess
