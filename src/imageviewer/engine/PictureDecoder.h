#pragma once

#include "platform/CancelToken.h"
#include "platform/Result.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Job;

// A decoded picture: one frame, or the frames of an animation with their delays.
struct Picture
{
    QList<QImage> frames;
    QList<int> delays; // milliseconds each frame stays up
    int loopCount = 0; // plays of an animation after the first; −1 for ever

    bool isNull() const { return frames.isEmpty() || frames.first().isNull(); }
    bool animated() const { return frames.size() > 1; }
    QSize size() const { return isNull() ? QSize() : frames.first().size(); }
    const QImage& image() const { return frames.first(); }

    static Picture still(const QImage& image);
};

// Reads pictures with Qt's image plugins, refusing what would need more memory than
// `MemoryLimitBytes` decoded rather than taking the machine down.
namespace PictureDecoder {

inline constexpr qint64 MemoryLimitBytes = qint64(1) << 30;

struct Options
{
    bool autoOrient = true; // turn the picture as its EXIF orientation says
    qint64 memoryLimitBytes = MemoryLimitBytes;
};

// Decodes the whole file in the decoding program (PictureProcess), whose memory is capped at the
// budget; errors carry the viewer's numbers (ImageErrors). `cancel` ends the decode at once with
// ImageErrors::Cancelled.
Result<Picture> decode(const QString& path, const Options& options, const CancelToken& cancel = {});

// The same in this process, for the decoding program: the checks from the headers hold, but what the
// readers allocate inside a read is not bounded. `cancel` is asked between the steps (JPEG: between
// batches of scanlines; other formats: between reading, each frame and turning).
Result<Picture> decodeHere(const QString& path, const Options& options, const CancelToken& cancel = {});

// The lower-case file name extensions of every format the plugins read ("bmp", "gif", ...).
QStringList readableExtensions();

// Writes `image` as a BMP file through a temporary file renamed over `path`.
Status saveAsBitmap(const QImage& image, const QString& path);
// Writes `image` in the format `path`'s extension names: BMP for ".bmp", ".dib" or none, otherwise
// a format the plugins write (".png", ".jpg"...); any other extension is refused, so a file's bytes
// always match its name.
Status savePicture(const QImage& image, const QString& path);

} // namespace PictureDecoder

// Decodes pictures on a Job's worker thread and hands the result back on the thread that asked.
// Only the latest request is answered: a newer load or cancel() stops the older decode, which is
// never heard of; the loader's end stops it and waits for it.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(Result<Picture>)>;

    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    void load(const QString& path, const PictureDecoder::Options& options, Done done);
    void cancel();
    bool busy() const;

signals:
    void busyChanged(bool busy);

private:
    Job* m_job = nullptr; // the decode whose answer is awaited
    Done m_done;
};
