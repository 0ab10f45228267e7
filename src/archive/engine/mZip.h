#pragma once

#include "platform/Result.h"

class cZip;

// Runs the zip library for a cZip and turns its callbacks into the object's signals. The
// callbacks are plain functions, so they reach the object through this process-wide state:
// one run at a time.
namespace mZip {

inline cZip* ZipObject = nullptr;
inline bool ZipCancelled = false;
inline bool ZipPasswordAsked = false;

// The library's result: 0 = success. A base folder that cannot be made current fails the run as
// a parameter error (ZE_PARMS) without calling the library; the process's current folder is the
// same after the run as before it. An error when the run broke down (an exception inside it).
Result<int> ZipRun(cZip& zip);

int ZipPrintCallback(const char* text, unsigned long length);
int ZipServiceCallback(const char* name, unsigned long number);
int ZipCommentCallback(char* buffer);
int ZipPasswordCallback(char* buffer, int size, const char* prompt, const char* name);

} // namespace mZip
