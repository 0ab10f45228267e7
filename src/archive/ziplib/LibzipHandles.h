#pragma once

#include <zip.h>

#include <memory>

// libzip's archive and entry handles, released on every path. An archive that was written with
// zip_close() is let go with release(); whatever is still held is discarded unchanged.
struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

// Writes the archive; on success the handle is gone, on failure it still holds the archive
// (and its error) for the caller to report and discard.
inline bool closeArchive(ZipHandle& archive)
{
    if (zip_close(archive.get()) != 0)
        return false;
    archive.release();
    return true;
}
