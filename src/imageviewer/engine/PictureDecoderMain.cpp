// velmora-picture-decoder: decodes one picture for the image viewer under a capped address space
// (see PictureProcess.h).
#include "imageviewer/engine/PictureProcess.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> allocationFailed{false};

bool outOfMemory()
{
    return allocationFailed.load();
}

} // namespace

// Every allocation of the readers passes here, so a failed one is known for what it is, even when
// a reader reports it as damage. Not under the sanitizers, which bring their own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELMORA_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED
#endif

#ifndef VELMORA_SANITIZED
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);

void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    if (!block && size)
        allocationFailed = true;
    return block;
}

void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    if (!block && count && size)
        allocationFailed = true;
    return block;
}

void* realloc(void* old, size_t size)
{
    void* block = __libc_realloc(old, size);
    if (!block && size)
        allocationFailed = true;
    return block;
}
}
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return PictureProcess::serve(arguments, outOfMemory);
}
