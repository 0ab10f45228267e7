#pragma once

#include "archive/ziplib/DeflateWorkers.h"
#include "archive/ziplib/InfoZipApi.h"
#include "archive/ziplib/LibzipHandles.h"

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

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
        struct stat info
        {
        };
    };

    struct EntrySource;
    // What a candidate becomes: added, or replacing the entry `existing`; `job` is its compression.
    struct Action
    {
        const Candidate* candidate;
        zip_int64_t existing;
        size_t job;
    };

    void info(const std::string& text);
    void warn(const std::string& text);
    bool stopRequested(const std::string& name);

    void expand(const std::string& fileSpec);
    void addCandidate(const std::string& diskPath, const struct stat& info, bool named);
    void walk(const std::string& folder, const std::string& pattern, bool filesMatchPattern);
    std::string entryNameFor(const std::string& diskPath, bool directory) const;
    bool isHidden(const std::string& diskPath) const;
    bool isTheArchive(const struct stat& info) const;
    bool matches(const std::string& pattern, const std::string& name) const;

    bool askPassword(std::string& password);
    int deleteEntries(const std::string& zipFile, const std::vector<std::string>& patterns);
    int writeArchive(ZipHandle& opened, const std::string& zipFile, bool existed);
    std::vector<Action> planActions(zip_t* archive, bool existed, std::vector<DeflateWorkers::Job>& jobs);
    void addDirectory(zip_t* archive, const Action& action);
    void addFile(zip_t* archive, const Action& action, const DeflateWorkers::Job& job, const std::string& password,
                 std::vector<std::unique_ptr<EntrySource>>& sources);
    int finishArchive(ZipHandle& archive, const std::string& zipFile, bool existed);

    infozip::ZPOPT m_options;
    infozip::ZIPUSERFUNCTIONS m_callbacks;
    std::vector<Candidate> m_candidates;
    std::unordered_set<std::string> m_seenNames;
    struct stat m_archiveInfo
    {
    };
    bool m_archiveExists = false;
    int m_level = 6;
    bool m_readErrors = false;
    std::string m_zipFile;
    std::string m_writeFailure; // the first file the disk did not take ends the run
    struct
    {
        uint64_t in = 0;  // bytes read from the files
        uint64_t out = 0; // bytes they take in the archive
        bool changed = false;
    } m_totals;
};
