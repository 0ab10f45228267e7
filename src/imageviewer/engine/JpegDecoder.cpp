#include "imageviewer/engine/JpegDecoder.h"

#include "imageviewer/engine/ImageErrors.h"

#include <QFile>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <sys/mman.h>

#include <jerror.h>
#include <jpeglib.h>

namespace JpegDecoder {

namespace {

const QString Source = errorSource(u"PictureDecoder");

// libjpeg reports a fatal error by calling back; we jump out of the library with its message.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are about damage the decoder works round (a file cut short is shown as far as it goes).
void onMessage(j_common_ptr, int) {}

// Picture memory straight from the system, asked for in 2 MB pages: a 50-megapixel picture then
// costs about a hundred page faults instead of fifty thousand.
struct Mapping
{
    void* base;
    size_t length;
};

constexpr size_t HugePage = size_t(2) << 20;

uchar* mapPixels(size_t bytes, Mapping** mapping)
{
    const size_t length = (bytes + HugePage - 1) / HugePage * HugePage + HugePage;
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    auto* aligned =
        reinterpret_cast<uchar*>((reinterpret_cast<quintptr>(base) + HugePage - 1) & ~quintptr(HugePage - 1));
    ::madvise(aligned, length - size_t(aligned - static_cast<uchar*>(base)), MADV_HUGEPAGE);
    *mapping = new Mapping{base, length};
    return aligned;
}

void unmapPixels(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->base, mapping->length);
    delete mapping;
}

// Everything between setjmp and a possible longjmp is plain data, so nothing's destructor is skipped.
Result<QImage> decodeMemory(const uchar* data, qint64 size, qint64 limitBytes, const CancelToken& cancel,
                            bool* declined)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    uchar* volatile pixels = nullptr;
    Mapping* volatile mapping = nullptr;
    volatile qint64 tooLargeBytes = 0;
    volatile int width = 0;
    volatile int height = 0;

    if (setjmp(errors.jump) != 0) {
        const int code = errors.base.msg_code;
        jpeg_destroy_decompress(&info);
        if (mapping)
            unmapPixels(mapping);
        // Its work arrays (a progressive picture keeps every coefficient) went past what was left.
        if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)
            return ImageErrors::overBudget(limitBytes, Source);
        return ImageErrors::invalidPicture(QString::fromLocal8Bit(errors.message), Source);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        *declined = true;
        return QImage();
    }
    info.out_color_space = JCS_EXT_BGRX; // the byte order of a 32-bit RGB picture in memory
    jpeg_calc_output_dimensions(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    const qint64 bytesPerLine = qint64(width) * 4;
    if (bytesPerLine * height > limitBytes) {
        tooLargeBytes = bytesPerLine * height;
        jpeg_destroy_decompress(&info);
        return ImageErrors::tooLarge(QSize(width, height), tooLargeBytes, limitBytes, Source);
    }
    // The library's own arrays get what the picture leaves of the budget; past it, it stops.
    info.mem->max_memory_to_use = long(limitBytes - bytesPerLine * height);
    Mapping* created = nullptr;
    pixels = mapPixels(size_t(bytesPerLine) * size_t(height), &created);
    mapping = created;
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return ImageErrors::fromErrno(ENOMEM, Source);
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        if (cancel.cancelled()) {
            jpeg_destroy_decompress(&info);
            unmapPixels(mapping);
            return ImageErrors::cancelled(Source);
        }
        JSAMPROW rows[16];
        JDIMENSION count = 0;
        for (; count < 16 && info.output_scanline + count < info.output_height; ++count)
            rows[count] = pixels + qint64(info.output_scanline + count) * bytesPerLine;
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return QImage(pixels, width, height, bytesPerLine, QImage::Format_RGB32, unmapPixels, mapping);
}

} // namespace

bool looksLikeJpeg(const QByteArray& start)
{
    return start.size() >= 3 && uchar(start[0]) == 0xFF && uchar(start[1]) == 0xD8 && uchar(start[2]) == 0xFF;
}

std::optional<Result<QImage>> decode(const QString& path, qint64 limitBytes, const CancelToken& cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !looksLikeJpeg(file.peek(3)))
        return std::nullopt;
    // Read, not mapped: a file another program cuts short meanwhile would end a mapping's reader with
    // SIGBUS; read, it is a picture shown as far as it goes.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImageErrors::fromErrno(EIO, Source);
    bool declined = false;
    Result<QImage> image =
        decodeMemory(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), limitBytes, cancel, &declined);
    if (declined)
        return std::nullopt;
    return image;
}

} // namespace JpegDecoder
