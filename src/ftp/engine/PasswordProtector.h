#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Keeps saved passwords unreadable to anyone but the user: each is sealed with libsodium's
// secretbox under a key of the user's own (a 0600 file in the user's config folder, made on first
// use) and written as "vsb1:" followed by URL-safe base64, a form without commas, quotes or line
// breaks. Text without that mark is a plain password from an older file.
class PasswordProtector
{
public:
    explicit PasswordProtector(QString keyPath = defaultKeyPath());

    static QString defaultKeyPath();
    static bool isProtected(const QString& field);

    // An empty password stays empty.
    Result<QString> protect(const QString& password) const;
    // The password inside a protected field.
    Result<QString> reveal(const QString& field) const;

private:
    Result<QByteArray> key(bool create) const;

    QString m_keyPath;
};
