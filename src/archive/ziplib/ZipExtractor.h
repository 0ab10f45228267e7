#pragma once

#include "archive/ziplib/InfoZipApi.h"
#include "archive/ziplib/LibzipHandles.h"
#include "archive/ziplib/PosixFile.h"
#include "archive/ziplib/ZipCentralDirectory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class EntryInput;

// One Wiz_SingleEntryUnzip run: lists, tests or extracts the selected entries. Extraction never
// writes outside the target folder: every file is written under a temporary name in its own
// folder, checked, and renamed into place only when complete.
class ZipExtractor
{
public:
    ZipExtractor(const infozip::DCL& options, const infozip::USERFUNCTIONS& callbacks);
    ~ZipExtractor();
    ZipExtractor(const ZipExtractor&) = delete;
    ZipExtractor& operator=(const ZipExtractor&) = delete;

    int run(const std::vector<std::string>& includes, const std::vector<std::string>& excludes);
    // The callbacks record with the totals of the listing filled in.
    const infozip::USERFUNCTIONS& callbacks() const { return m_callbacks; }

    // The path an entry is written to, relative to the target folder, or empty when the entry must
    // not be written (absolute, "..", a drive letter). `reason` says why.
    static std::string safeRelativePath(const std::string& entryName, bool useFolders, bool spaceToUnderscore,
                                        std::string* reason);

    // Where an entry's data goes: a file, the print callback, or nowhere (testing).
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual bool write(const char* data, size_t length) = 0;
        virtual bool finish() { return true; }
        std::string message;
    };

private:
    struct Entry;
    class FileSink;
    class Inflater;

    enum class Outcome { Done, Skipped, Failed, Stopped };

    void info(const std::string& text);
    void warn(const std::string& text);
    void error(const std::string& text);
    void problem(const std::string& text);
    void say(const std::string& text);

    int openArchive();
    int refused(int libzipError, uint64_t fileSize);
    int selectEntries(const std::vector<std::string>& includes, const std::vector<std::string>& excludes,
                      int& unmatched);
    int checkDiskSpace();
    bool selected(const std::string& name, const std::vector<std::string>& includes,
                  const std::vector<std::string>& excludes, std::vector<bool>& used) const;
    bool patternMatches(const std::string& pattern, const std::string& name) const;
    void list(const Entry& entry);
    Outcome process(Entry& entry);
    Outcome extractFile(Entry& entry, const std::string& relative);
    bool openTargetFolder();
    int folderFor(const std::string& relativeFolder, std::string* reason);
    bool decide(const Entry& entry, const std::string& relative, int folderFd, const std::string& leaf);
    std::string shownPath(const std::string& relative) const;

    // Reading an entry: whether we can, its input (asking for a password when needed), its data.
    Outcome copyData(Entry& entry, Sink& sink);
    bool readable(const Entry& entry);
    Outcome openInput(Entry& entry, std::unique_ptr<EntryInput>& input);
    Outcome openEncryptedInput(Entry& entry, std::unique_ptr<EntryInput>& input);
    std::string decode(const Entry& entry, EntryInput& input, Sink& sink);
    bool askPassword(const std::string& name, bool again);

    infozip::DCL m_options;
    infozip::USERFUNCTIONS m_callbacks;
    ZipHandle m_archive;
    UniqueFd m_fd;
    ZipCentralDirectory m_directory;
    std::vector<Entry> m_entries;
    std::string m_password;
    bool m_havePassword = false;
    bool m_replaceAll = false;
    bool m_replaceNone = false;
    UniqueFd m_targetFd;
    std::unordered_map<std::string, UniqueFd> m_folders; // open folders below the target, by relative path
    // One set of buffers and one inflate state for the whole run: allocating them per entry made
    // a fresh process spend more time in page faults than in inflating.
    std::unique_ptr<char[]> m_in;
    std::unique_ptr<char[]> m_out;
    std::unique_ptr<Inflater> m_inflater;
    int m_warnings = 0;
    int m_errors = 0;
    int m_badPasswords = 0;
    int m_filesDone = 0;              // files (not folders) extracted or tested
    const Entry* m_current = nullptr; // the entry being extracted, which warnings concern
};
