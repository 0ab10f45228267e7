/*
 * Holds the settings, callbacks and collected files of one archiving run behind a single public
 * call, run(). The private steps share the members below instead of passing lists to one another:
 * writeArchive(), for one, is given no list of files.
 */
#pragma once

#include "archive/InfoZipApi.h"

#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

// Declared here so that users of this header need not include libzip's own; its zip_t is another
// name for this struct.
struct zip;

// One ZpArchive run: expands the file specifications, compresses on worker threads and writes
// the archive through libzip, which replaces the old archive only when the new one is complete.
class ZipArchiver
{
public:
    ZipArchiver(const infozip::ZPOPT& options, const infozip::ZIPUSERFUNCTIONS& callbacks);

    int run(const std::string& zipFile, const std::vector<std::string>& specs);

private:
    struct Candidate
    {
        std::string diskPath;
        std::string entryName;
        bool directory = false;
        // The word `struct` is required, because the function stat() hides the type of the same
        // name; the braces zero the record.
        struct stat info{};
    };

    void info(const std::string& text);
    void warn(const std::string& text);
    bool stopRequested(const std::string& name);

    void expand(const std::string& fileSpec);
    void addCandidate(const std::string& diskPath, const struct stat& info, bool named);
    void addDirectoryEntry(const std::string& diskPath, const struct stat& info);
    void walk(const std::string& folder, const std::string& pattern, bool filesMatchPattern);
    std::string entryNameFor(const std::string& diskPath, bool directory) const;
    bool isHidden(const std::string& diskPath) const;
    bool isTheArchive(const struct stat& info) const;
    bool matches(const std::string& pattern, const std::string& name) const;

    bool askPassword(std::string& password);
    int deleteEntries(const std::string& zipFile, const std::vector<std::string>& patterns);
    int writeArchive(zip* archive, const std::string& zipFile, bool existed);

    // Options and callbacks are kept as copies, so the caller's own objects may go away after
    // construction.
    infozip::ZPOPT m_options;
    infozip::ZIPUSERFUNCTIONS m_callbacks;
    std::vector<Candidate> m_candidates;
    std::unordered_set<std::string> m_seenNames;
    struct stat m_archiveInfo{};
    bool m_archiveExists = false;
    int m_level = 6;
    bool m_readErrors = false;
};
