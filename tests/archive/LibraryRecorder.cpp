/*
 * Drives the zip and unzip libraries through their callbacks, recording what they report and
 * answering what they ask. The callbacks are plain functions that share one static set of records
 * and scripted answers, so a test queues its answers, calls zip, unzip or list, and then reads the
 * records. Neither zip nor unzip clears that state, so results pile up across runs until reset is
 * called.
 */
#include "LibraryRecorder.h"

#include <cstring>
#include <vector>

void LibraryRecorder::reset()
{
    lines.clear();
    prompts.clear();
    replaceAsked.clear();
    serviced.clear();
    replies.clear();
    passwords.clear();
    comment.clear();
    stopAtService = 0;
    printedData.clear();
    listed.clear();
}

// A lone newline goes into printedData but not into lines, so lines holds just the chunks with
// content while printedData keeps the exact output.
int LibraryRecorder::print(const char* text, unsigned long length)
{
    const QByteArray bytes(text, qsizetype(length));
    printedData += bytes;
    if (bytes != "\n")
        lines.append(QString::fromLocal8Bit(bytes));
    return 0;
}

// Replies are used up in order, one per question; once they run out, the answer is to keep the
// existing file.
int LibraryRecorder::replace(const char* name)
{
    replaceAsked.append(QString::fromLocal8Bit(name));
    return replies.isEmpty() ? infozip::kReplaceNo : replies.takeFirst();
}

int LibraryRecorder::password(char* buffer, int size, const char* prompt, const char*)
{
    prompts.append(QString::fromLocal8Bit(prompt));
    if (passwords.isEmpty())
        return 1;
    // One byte is kept for the terminator: with size 5, "secret" is cut to "secr" and the zero
    // lands at index 4.
    const QByteArray answer = passwords.takeFirst().left(size - 1);
    std::memcpy(buffer, answer.constData(), size_t(answer.size()));
    buffer[answer.size()] = 0;
    return 0;
}

int LibraryRecorder::giveComment(char* buffer)
{
    if (comment.isEmpty())
        return 1;
    std::memcpy(buffer, comment.constData(), size_t(comment.size()));
    buffer[comment.size()] = 0;
    return 0;
}

int LibraryRecorder::service(const char* name, unsigned long)
{
    serviced.append(QString::fromLocal8Bit(name));
    // The count runs since the last reset, not per run: with stopAtService at 3, the third entry
    // returns 1. Zero never matches, because the name has just been appended.
    return serviced.size() == stopAtService ? 1 : 0;
}

void LibraryRecorder::message(unsigned long ucsize, unsigned long csiz, int cfactor, unsigned mo, unsigned dy,
                              unsigned yr, unsigned hh, unsigned mm, char, const char* filename, const char* methbuf,
                              unsigned long crc, char fCrypt)
{
    listed.append({ucsize, csiz, cfactor, QDateTime(QDate(int(yr), int(mo), int(dy)), QTime(int(hh), int(mm))),
                   QString::fromLocal8Bit(filename), QString::fromLocal8Bit(methbuf), quint32(crc),
                   (fCrypt & 0x40) != 0});
}

int LibraryRecorder::zip(const QString& archive, const QStringList& specs,
                         const std::function<void(infozip::ZPOPT&)>& setup)
{
    infozip::ZIPUSERFUNCTIONS callbacks;
    callbacks.print = &print;
    callbacks.comment = &giveComment;
    callbacks.password = &password;
    callbacks.service = &service;
    infozip::ZpInit(callbacks);
    infozip::ZPOPT options;
    // Runs before the options are handed over, so the caller's changes take effect.
    if (setup)
        setup(options);
    infozip::ZpSetOptions(options);
    // Owns the bytes that table points into, so it must outlive the library call.
    std::vector<QByteArray> names;
    std::vector<const char*> table(infozip::kNameSlots, nullptr);
    for (const QString& fileSpec : specs)
        names.push_back(fileSpec.toLocal8Bit());
    for (size_t i = 0; i < names.size(); ++i)
        table[i] = names[i].constData();
    return infozip::ZpArchive(int(names.size()), archive.toLocal8Bit().constData(), table.data());
}

int LibraryRecorder::unzip(const QString& archive, const QString& folder,
                           const std::function<void(infozip::DCL&)>& setup, const QStringList& includes)
{
    infozip::USERFUNCTIONS callbacks;
    callbacks.print = &print;
    callbacks.replace = &replace;
    callbacks.password = &password;
    callbacks.SendApplicationMessage = &message;
    callbacks.ServCallBk = &service;
    infozip::DCL dcl;
    dcl.ndflag = 1;
    dcl.C_flag = 1;
    dcl.lpszZipFN = archive.toLocal8Bit().toStdString();
    dcl.lpszExtractDir = folder.toLocal8Bit().toStdString();
    // Runs after the defaults above, so a caller can override any of them.
    if (setup)
        setup(dcl);
    std::vector<QByteArray> names;
    std::vector<const char*> table(infozip::kNameSlots, nullptr);
    for (const QString& include : includes)
        names.push_back(include.toLocal8Bit());
    for (size_t i = 0; i < names.size(); ++i)
        table[i] = names[i].constData();
    return infozip::Wiz_SingleEntryUnzip(int(names.size()), table.data(), 0, nullptr, dcl, callbacks);
}

QList<LibraryRecorder::Listed> LibraryRecorder::list(const QString& archive)
{
    // Drops entries from earlier runs, so the result covers this archive alone; the other records
    // are kept.
    listed.clear();
    unzip(archive, QString(), [](infozip::DCL& d) { d.nvflag = 1; });
    return listed;
}
