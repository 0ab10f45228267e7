#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

class cUnzip;

// Runs the unzip library for a cUnzip and turns its callbacks into the object's signals and
// entries. The callbacks are plain functions that reach the object through this process-wide
// state: one run at a time.
namespace mUnzip {

inline cUnzip* UnzipObject = nullptr;
inline bool UnzipCancelled = false;
inline bool UnzipPasswordOffered = false; // this run has had a password (given earlier or asked)
inline long long UnzipEntryTime = -1;     // of the entry whose listing comes next

// The library's result, or an error when the library cannot be called (more than 1023 include
// names, a failure inside it); the object is forgotten either way.
Result<int> UnzipRun(cUnzip& unzip, const QStringList& includes);

// "a/b/c.txt" -> folder "a\b", name "c.txt".
void SplitEntryPath(const QString& path, QString& folder, QString& name);
// Turns "/" into "\" and gives the position (from 1) just after the last separator, 1 when none.
int SlashesToBackslashes(QString& path);
// Source of the errors passed on: the program's file name without extension, ".VBUnzip".
QString ErrorSource();

int UnzipPrintCallback(const char* text, unsigned long length);
int UnzipReplaceCallback(const char* name);
int UnzipPasswordCallback(char* buffer, int size, const char* prompt, const char* name);
int UnzipServiceCallback(const char* name, unsigned long number);
void UnzipEntryTimeCallback(long long modified);
void UnzipProblemCallback(const char* entry, const char* message);
void UnzipListCallback(unsigned long ucsize, unsigned long csiz, int cfactor, unsigned mo, unsigned dy, unsigned yr,
                       unsigned hh, unsigned mm, char c, const char* filename, const char* methbuf, unsigned long crc,
                       char fCrypt);

} // namespace mUnzip
