#pragma once

#include "platform/CancelToken.h"
#include "platform/Result.h"

#include <QImage>
#include <QString>

#include <optional>

// A fast path for the commonest large pictures: JPEG decoded by libjpeg-turbo straight into the
// picture's memory, which is taken in huge pages where the system offers them. Half the time of
// the general reader on a 50-megapixel photo, most of it saved in page faults.
namespace JpegDecoder {

// True when the file starts like a JPEG.
bool looksLikeJpeg(const QByteArray& start);

// The decoded picture (as stored, not turned); nullopt when this path does not take the file
// (a colour model it cannot write directly, such as CMYK) and the general reader should.
// `limitBytes` refuses pictures larger than that decoded. `cancel` is asked between batches of
// scanlines; a cancelled decode ends with ImageErrors::Cancelled.
std::optional<Result<QImage>> decode(const QString& path, qint64 limitBytes, const CancelToken& cancel = {});

} // namespace JpegDecoder
