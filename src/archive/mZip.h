#pragma once

class cZip;

// Runs the zip library for a cZip and turns its callbacks into the object's signals. The
// callbacks are plain functions, so they reach the object through this process-wide state:
// one run at a time.
namespace mZip {

inline cZip* ZipObject = nullptr;
inline bool ZipCancelled = false;
inline bool ZipPasswordAsked = false;

// The library's result: 0 = success.
int ZipRun(cZip& zip);

int ZipPrintCallback(const char* text, unsigned long length);
int ZipServiceCallback(const char* name, unsigned long number);
int ZipCommentCallback(char* buffer);
int ZipPasswordCallback(char* buffer, int size, const char* prompt, const char* name);

} // namespace mZip
