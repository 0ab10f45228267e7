/*
 * Moves text between the library's raw character buffers and Qt types within the given sizes.
 */
#include "archive/engine/CallbackText.h"

#include <algorithm>
#include <cstring>

namespace CallbackText {

QByteArray upToZero(const char* text, unsigned long limit)
{
    if (!text)
        return {};
    const auto* end = static_cast<const char*>(std::memchr(text, 0, limit));
    // Without a zero byte the limit decides: "abc" with limit 2 gives "ab".
    return QByteArray(text, static_cast<qsizetype>(end ? end - text : static_cast<long>(limit)));
}

void copySecret(const QString& secret, char* buffer, int size, int maxBytes)
{
    if (!buffer || size <= 0)
        return;
    QByteArray bytes = secret.toLocal8Bit();
    // One byte stays for the closing zero: size 10 cuts a 12-byte password to 9.
    const auto length = static_cast<size_t>(std::min<qsizetype>({bytes.size(), size - 1, maxBytes}));
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, bytes.constData(), length);
    bytes.fill('\0');
}

} // namespace CallbackText
