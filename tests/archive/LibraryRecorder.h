#pragma once

#include "archive/ziplib/InfoZipApi.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Callbacks for the library calls that record what the library said and asked, and answer
// from queues. The library takes plain functions, so the recorder is process-wide.
struct LibraryRecorder
{
    struct Listed
    {
        unsigned long size;
        unsigned long packed;
        int factor;
        QDateTime date;
        QString name;
        QString method;
        quint32 crc;
        bool encrypted;
    };

    static inline QStringList lines;
    static inline QStringList prompts;
    static inline QStringList replaceAsked;
    static inline QStringList serviced;
    static inline QList<int> replies;
    static inline QList<QByteArray> passwords;
    static inline QByteArray comment;
    static inline int stopAtService = 0; // 1-based service call that answers "stop"
    static inline QByteArray printedData;
    static inline QList<Listed> listed;

    static void reset();

    static int print(const char* text, unsigned long length);
    static int replace(const char* name);
    static int password(char* buffer, int size, const char* prompt, const char* name);
    static int giveComment(char* buffer);
    static int service(const char* name, unsigned long number);
    static void message(unsigned long ucsize, unsigned long csiz, int cfactor, unsigned mo, unsigned dy, unsigned yr,
                        unsigned hh, unsigned mm, char c, const char* filename, const char* methbuf, unsigned long crc,
                        char fCrypt);

    // Runs ZpArchive in the current folder with default options changed by `setup`.
    static int zip(const QString& archive, const QStringList& specs,
                   const std::function<void(infozip::ZPOPT&)>& setup = {});
    // Runs Wiz_SingleEntryUnzip; `setup` changes the defaults (folders kept, nothing overwritten).
    static int unzip(const QString& archive, const QString& folder,
                     const std::function<void(infozip::DCL&)>& setup = {}, const QStringList& includes = {});
    static QList<Listed> list(const QString& archive);
};
