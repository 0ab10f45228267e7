#pragma once

#include "platform/Result.h"

#include <QString>

class CGUnzipFiles;

// The single-call extraction behind CGUnzipFiles. Its callbacks ask through the signals of the
// object being run (CGUnzipFiles::unzip sets it); it never shows anything itself.
namespace CodeModule {

inline CGUnzipFiles* UnzipObject = nullptr;
// Reset by every VBUnzip2.
inline QString UnzipMessages;
inline bool PasswordRefused = false;

// The library's result (0 = success), or an error with the source "CodeModule::VBUnzip2" when the
// library cannot be run.
Result<int> VBUnzip2(const QString& zipFileName, const QString& extractDir, int extractNewer, int spaceToUnderScore,
                     int promptOverwrite, int messageLevel, int writeToStdOut, int testZip, int extractList,
                     int extractOnlyNewer, int displayComment, int honorDirectories, int overWriteFiles,
                     int convertCRtoCRLF, int verbose, int caseSensitive, int privilege);

int Unzip2PrintCallback(const char* text, unsigned long length);
int Unzip2ReplaceCallback(const char* name);
int Unzip2PasswordCallback(char* buffer, int size, const char* prompt, const char* name);
int Unzip2ServiceCallback(const char* name, unsigned long number);
void Unzip2ListCallback(unsigned long ucsize, unsigned long csiz, int cfactor, unsigned mo, unsigned dy, unsigned yr,
                        unsigned hh, unsigned mm, char c, const char* filename, const char* methbuf, unsigned long crc,
                        char fCrypt);

} // namespace CodeModule
