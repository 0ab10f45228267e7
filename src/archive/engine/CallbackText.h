#pragma once

#include <QByteArray>
#include <QString>

#include <climits>

// Texts crossing the library's callbacks.
namespace CallbackText {

// The bytes up to the first zero byte, at most `limit` of them.
QByteArray upToZero(const char* text, unsigned long limit);

// Puts a password into the library's buffer of `size` bytes as local 8-bit text: at most
// `maxBytes` bytes and never more than size - 1, every other byte of the buffer zero. The copy
// made on the way is wiped.
void copySecret(const QString& secret, char* buffer, int size, int maxBytes = INT_MAX);

} // namespace CallbackText
