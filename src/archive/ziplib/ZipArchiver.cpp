#include "archive/ziplib/ZipArchiver.h"

#include "archive/ziplib/DeflateWorkers.h"
#include "archive/ziplib/LibzipHandles.h"
#include "archive/ziplib/PosixFile.h"
#include "archive/ziplib/ZipRules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Info-ZIP's list of suffixes it never compresses, and the usual formats that are compressed already.
constexpr const char* kStoredSuffixes[] = {".z",   ".zip", ".zoo", ".arc", ".lzh",  ".arj",  ".gz",   ".tgz", ".bz2",
                                           ".xz",  ".zst", ".7z",  ".rar", ".jpg",  ".jpeg", ".png",  ".gif", ".webp",
                                           ".mp3", ".mp4", ".mkv", ".ogg", ".flac", ".docx", ".xlsx", ".jar"};

bool hasStoredSuffix(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string suffix = name.substr(dot);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(std::begin(kStoredSuffixes), std::end(kStoredSuffixes),
                       [&](const char* s) { return suffix == s; });
}

bool hasWildcard(const std::string& text)
{
    return text.find_first_of("*?[") != std::string::npos;
}

std::string baseName(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

// Feeds one entry to libzip: the deflate stream a worker made, or the file itself when stored.
struct ZipArchiver::EntrySource
{
    const DeflateWorkers::Job* job = nullptr;
    time_t mtime = 0;
    uint64_t position = 0;
    UniqueFd fd;
    LineEndConverter converter;
    std::string pending;
    size_t pendingPos = 0;
    bool fileEnded = false;
    zip_error_t error{};

    EntrySource() { zip_error_init(&error); }
    ~EntrySource() { zip_error_fini(&error); }
    EntrySource(const EntrySource&) = delete;
    EntrySource& operator=(const EntrySource&) = delete;

    zip_int64_t fail(int code, int sys = 0)
    {
        zip_error_set(&error, code, sys);
        return -1;
    }

    zip_int64_t readStored(char* out, zip_uint64_t length)
    {
        if (!job->converted) {
            const long n = readSome(fd.get(), out, length);
            return n < 0 ? fail(ZIP_ER_READ, errno) : n;
        }
        while (pendingPos == pending.size() && !fileEnded) {
            char buffer[64 * 1024];
            const long n = readSome(fd.get(), buffer, sizeof buffer);
            if (n < 0)
                return fail(ZIP_ER_READ, errno);
            pending.clear();
            pendingPos = 0;
            if (n == 0) {
                converter.finish(pending);
                fileEnded = true;
            } else {
                converter.convert(buffer, static_cast<size_t>(n), pending);
            }
        }
        const size_t n = std::min<size_t>(length, pending.size() - pendingPos);
        std::memcpy(out, pending.data() + pendingPos, n);
        pendingPos += n;
        return static_cast<zip_int64_t>(n);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* self = static_cast<EntrySource*>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self->position = 0;
            self->pending.clear();
            self->pendingPos = 0;
            self->fileEnded = false;
            if (!self->job->deflated) {
                self->fd.reset(::open(self->job->path.c_str(), O_RDONLY | O_CLOEXEC));
                if (!self->fd)
                    return self->fail(ZIP_ER_OPEN, errno);
                self->converter =
                    LineEndConverter(self->job->converted ? self->job->lineEnds : LineEndConverter::Mode::None);
            }
            return 0;
        case ZIP_SOURCE_READ:
            if (self->job->deflated) {
                const uint64_t left = self->job->compressedSize - self->position;
                const size_t n = static_cast<size_t>(std::min<uint64_t>(left, length));
                if (n > 0 && !DeflateWorkers::readSpill(*self->job, self->position, data, n))
                    return self->fail(ZIP_ER_READ, errno);
                self->position += n;
                return static_cast<zip_int64_t>(n);
            }
            return self->readStored(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            self->fd.reset();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->mtime = self->mtime;
            st->valid |= ZIP_STAT_MTIME;
            if (self->job->deflated) {
                st->comp_method = ZIP_CM_DEFLATE;
                st->size = self->job->size;
                st->comp_size = self->job->compressedSize;
                st->crc = self->job->crc;
                st->valid |= ZIP_STAT_COMP_METHOD | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
            } else {
                st->comp_method = ZIP_CM_STORE;
                st->size = self->job->size;
                st->valid |= ZIP_STAT_COMP_METHOD | ZIP_STAT_SIZE;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            return self->fail(ZIP_ER_OPNOTSUPP);
        }
    }
};

ZipArchiver::ZipArchiver(const infozip::ZPOPT& options, const infozip::ZIPUSERFUNCTIONS& callbacks)
    : m_options(options), m_callbacks(callbacks)
{
    if (m_options.fLevel >= '0' && m_options.fLevel <= '9')
        m_level = m_options.fLevel - '0';
}

void ZipArchiver::info(const std::string& text)
{
    if (!m_options.fQuiet)
        warn(text);
}

void ZipArchiver::warn(const std::string& text)
{
    if (!m_callbacks.print)
        return;
    // Info-ZIP sends the line end on its own; callers drop it or turn it into CR LF.
    m_callbacks.print(text.c_str(), static_cast<unsigned long>(text.size()));
    m_callbacks.print("\n", 1);
}

bool ZipArchiver::stopRequested(const std::string& name)
{
    return m_callbacks.service && m_callbacks.service(name.c_str(), static_cast<unsigned long>(name.size() + 1)) != 0;
}

bool ZipArchiver::matches(const std::string& pattern, const std::string& name) const
{
    return pattern == name || fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

bool ZipArchiver::isHidden(const std::string& diskPath) const
{
    const std::string name = baseName(diskPath);
    return name.size() > 1 && name[0] == '.' && name != "..";
}

bool ZipArchiver::isTheArchive(const struct stat& info) const
{
    return m_archiveExists && info.st_dev == m_archiveInfo.st_dev && info.st_ino == m_archiveInfo.st_ino;
}

std::string ZipArchiver::entryNameFor(const std::string& diskPath, bool directory) const
{
    if (m_options.fJunkDir)
        return baseName(diskPath);
    // As Info-ZIP does: no leading "/", no "." or ".." parts.
    std::string name;
    size_t start = 0;
    while (start <= diskPath.size()) {
        size_t end = diskPath.find('/', start);
        if (end == std::string::npos)
            end = diskPath.size();
        const std::string part = diskPath.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            if (!name.empty())
                name += '/';
            name += part;
        }
        start = end + 1;
    }
    if (directory && !name.empty())
        name += '/';
    return name;
}

void ZipArchiver::addCandidate(const std::string& diskPath, const struct stat& info, bool named)
{
    if (isTheArchive(info) || (!named && !m_options.fSystem && isHidden(diskPath)))
        return;
    const bool directory = S_ISDIR(info.st_mode);
    if (!directory && !S_ISREG(info.st_mode))
        return; // devices, pipes and sockets hold nothing to archive
    if (directory && (m_options.fNoDirEntries || m_options.fJunkDir))
        return;
    const std::string name = entryNameFor(diskPath, directory);
    if (name.empty() || !m_seenNames.insert(name).second)
        return;
    m_candidates.push_back({diskPath, name, directory, info});
}

void ZipArchiver::walk(const std::string& folder, const std::string& pattern, bool filesMatchPattern)
{
    std::error_code ec;
    const std::string root = folder.empty() ? "." : folder;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string path = it->path().string();
        if (folder.empty() && path.rfind("./", 0) == 0)
            path.erase(0, 2);
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) != 0) {
            warn("zip warning: could not open for reading: " + path);
            m_readErrors = true;
            continue;
        }
        const bool hidden = !m_options.fSystem && isHidden(path);
        if (S_ISDIR(info.st_mode)) {
            if (hidden)
                it.disable_recursion_pending();
            else if (!filesMatchPattern)
                addCandidate(path, info, false);
            continue;
        }
        if (hidden || (filesMatchPattern && !matches(pattern, baseName(path))))
            continue;
        if (filesMatchPattern && !m_options.fNoDirEntries && !m_options.fJunkDir) {
            // Folders of the matched files are stored as well, so extraction recreates them.
            std::string parent = path;
            std::vector<std::string> parents;
            for (auto slash = parent.rfind('/'); slash != std::string::npos && slash > 0; slash = parent.rfind('/')) {
                parent.resize(slash);
                if (!folder.empty() && parent.size() < folder.size())
                    break;
                parents.push_back(parent);
            }
            for (auto p = parents.rbegin(); p != parents.rend(); ++p) {
                struct stat dirInfo
                {
                };
                if (::stat(p->c_str(), &dirInfo) == 0)
                    addCandidate(*p, dirInfo, false);
            }
        }
        addCandidate(path, info, false);
    }
}

void ZipArchiver::expand(const std::string& fileSpec)
{
    const size_t before = m_candidates.size();
    const auto slash = fileSpec.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fileSpec.substr(0, slash == 0 ? 1 : slash);
    const std::string pattern = slash == std::string::npos ? fileSpec : fileSpec.substr(slash + 1);
    bool matched = false;

    if (m_options.fRecurse == 2) {
        walk(folder, pattern, true);
        matched = m_candidates.size() > before;
    } else if (hasWildcard(pattern)) {
        std::error_code ec;
        for (fs::directory_iterator it(folder.empty() ? "." : folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!matches(pattern, name) || (!m_options.fSystem && isHidden(name)))
                continue;
            const std::string path = folder.empty() ? name : (folder == "/" ? "/" + name : folder + "/" + name);
            struct stat info
            {
            };
            if (::stat(path.c_str(), &info) != 0)
                continue;
            matched = true;
            if (S_ISDIR(info.st_mode)) {
                if (m_options.fRecurse == 1) {
                    addCandidate(path, info, false);
                    walk(path, std::string(), false);
                }
            } else {
                addCandidate(path, info, false);
            }
        }
    } else {
        struct stat info
        {
        };
        if (::stat(fileSpec.c_str(), &info) == 0) {
            matched = true;
            addCandidate(fileSpec, info, true);
            if (S_ISDIR(info.st_mode) && m_options.fRecurse == 1)
                walk(fileSpec, std::string(), false);
        }
    }
    if (!matched)
        warn("zip warning: name not matched: " + fileSpec);
}

bool ZipArchiver::askPassword(std::string& password)
{
    if (!m_callbacks.password)
        return false;
    std::vector<char> first(infozip::kPasswordBufferSize, 0);
    std::vector<char> second(infozip::kPasswordBufferSize, 0);
    // The buffer's last byte stays zero whatever the callback wrote.
    if (m_callbacks.password(first.data(), static_cast<int>(first.size()), "Enter password: ", "") != 0 ||
        first[0] == 0)
        return false;
    first.back() = 0;
    if (m_callbacks.password(second.data(), static_cast<int>(second.size()), "Verify password: ", "") != 0 ||
        second[0] == 0)
        return false;
    second.back() = 0;
    if (std::strcmp(first.data(), second.data()) != 0) {
        password.clear();
        return true; // asked, but the two differ: the caller stops
    }
    password = first.data();
    return true;
}

int ZipArchiver::deleteEntries(const std::string& zipFile, const std::vector<std::string>& patterns)
{
    int error = 0;
    ZipHandle archive(zip_open(zipFile.c_str(), 0, &error));
    if (!archive) {
        warn("zip error: Could not open zip file to delete entries (" + zipFile + ")");
        return infozip::ZE_OPEN;
    }
    std::vector<bool> used(patterns.size(), false);
    std::vector<std::pair<zip_uint64_t, std::string>> doomed;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        const auto match =
            std::find_if(patterns.begin(), patterns.end(), [&](const std::string& p) { return matches(p, name); });
        if (match == patterns.end())
            continue;
        used[static_cast<size_t>(match - patterns.begin())] = true;
        if (stopRequested(name))
            return infozip::ZE_ABORT;
        doomed.emplace_back(static_cast<zip_uint64_t>(i), name);
    }
    for (size_t p = 0; p < patterns.size(); ++p) {
        if (!used[p])
            warn("zip warning: name not matched: " + patterns[p]);
    }
    if (doomed.empty()) {
        warn("zip error: Nothing to do! (" + zipFile + ")");
        return infozip::ZE_NONE;
    }
    // All or nothing: deleting only some of what was asked would leave stale entries behind.
    for (const auto& [index, name] : doomed) {
        if (zip_delete(archive.get(), index) != 0) {
            warn("zip error: cannot delete " + name + " (" + zip_strerror(archive.get()) + "); " + zipFile +
                 " is left as it was");
            return infozip::ZE_WRITE;
        }
    }
    for (const auto& entry : doomed)
        info("deleting: " + entry.second);
    if (!closeArchive(archive)) {
        warn(std::string("zip error: ") + zip_strerror(archive.get()));
        return infozip::ZE_WRITE;
    }
    return infozip::ZE_OK;
}

int ZipArchiver::run(const std::string& zipFile, const std::vector<std::string>& specs)
{
    if (zipFile.empty())
        return infozip::ZE_PARMS;
    m_archiveExists = ::stat(zipFile.c_str(), &m_archiveInfo) == 0;
    if (m_archiveExists && S_ISDIR(m_archiveInfo.st_mode)) {
        warn("zip error: " + zipFile + " is a folder");
        return infozip::ZE_CREAT;
    }
    if (m_options.fDeleteEntries)
        return deleteEntries(zipFile, specs);

    for (const std::string& fileSpec : specs) {
        if (!fileSpec.empty())
            expand(fileSpec);
    }
    if (m_candidates.empty()) {
        warn("zip error: Nothing to do! (" + zipFile + ")");
        return infozip::ZE_NONE;
    }
    // The new archive is written beside the old one: a folder that takes no file (read-only, not
    // there) is told once, rather than as a failure for every file packed.
    std::string folder = fs::path(zipFile).parent_path().string();
    if (folder.empty())
        folder = ".";
    if (!DeflateWorkers::openSpillFile(folder)) {
        warn("zip error: cannot write in " + folder + " (" + std::strerror(errno) + ")");
        return infozip::ZE_CREAT;
    }

    m_zipFile = zipFile;
    int error = 0;
    ZipHandle archive(zip_open(zipFile.c_str(), m_archiveExists ? 0 : ZIP_CREATE, &error));
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        warn(std::string(m_archiveExists ? "zip error: Zip file structure invalid ("
                                         : "zip error: Could not create output file (") +
             zipFile + "): " + zip_error_strerror(&e));
        zip_error_fini(&e);
        return m_archiveExists ? infozip::ZE_FORM : infozip::ZE_CREAT;
    }
    return writeArchive(archive, zipFile, m_archiveExists);
}

std::vector<ZipArchiver::Action> ZipArchiver::planActions(zip_t* archive, bool existed,
                                                          std::vector<DeflateWorkers::Job>& jobs)
{
    std::vector<Action> actions;
    const auto lineEnds = m_options.fCRLF_LF   ? LineEndConverter::Mode::ToLF
                          : m_options.fLF_CRLF ? LineEndConverter::Mode::ToCRLF
                                               : LineEndConverter::Mode::None;
    for (const Candidate& c : m_candidates) {
        const zip_int64_t existing = existed ? zip_name_locate(archive, c.entryName.c_str(), ZIP_FL_ENC_GUESS) : -1;
        if (existing < 0 && m_options.fFreshen)
            continue;
        if (existing >= 0 && (m_options.fUpdate || m_options.fFreshen || c.directory)) {
            zip_stat_t st;
            if (c.directory || (zip_stat_index(archive, static_cast<zip_uint64_t>(existing), 0, &st) == 0 &&
                                (st.valid & ZIP_STAT_MTIME) && ZipRules::dosRounded(c.info.st_mtime) <= st.mtime))
                continue;
        }
        size_t job = SIZE_MAX;
        if (!c.directory) {
            DeflateWorkers::Job j;
            j.path = c.diskPath;
            j.lineEnds = lineEnds;
            j.level = m_level;
            j.tryDeflate = m_level > 0 && c.info.st_size > 0 && !hasStoredSuffix(c.diskPath);
            j.size = static_cast<uint64_t>(c.info.st_size);
            job = jobs.size();
            jobs.push_back(std::move(j));
        }
        actions.push_back({&c, existing, job});
    }
    return actions;
}

void ZipArchiver::addDirectory(zip_t* archive, const Action& action)
{
    const Candidate& c = *action.candidate;
    const zip_int64_t index = zip_dir_add(archive, c.entryName.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return;
    const auto idx = static_cast<zip_uint64_t>(index);
    zip_file_set_external_attributes(archive, idx, 0, ZIP_OPSYS_UNIX, ((c.info.st_mode & 0xffffu) << 16) | 0x10u);
    zip_file_set_mtime(archive, idx, c.info.st_mtime, 0);
    info((action.existing >= 0 ? "updating: " : "  adding: ") + c.entryName + " (stored 0%)");
    m_totals.changed = true;
}

void ZipArchiver::addFile(zip_t* archive, const Action& action, const DeflateWorkers::Job& job,
                          const std::string& password, std::vector<std::unique_ptr<EntrySource>>& sources)
{
    const Candidate& c = *action.candidate;
    if (job.failed && job.writeFailed) {
        // The disk took no more (full, or gone read-only): every later file would fail the same way.
        m_writeFailure = "zip error: cannot write beside " + m_zipFile + " (" + job.error + ")";
        return;
    }
    if (job.failed) {
        warn("zip warning: could not open for reading: " + c.diskPath + " (" + job.error + ")");
        m_readErrors = true;
        return;
    }
    auto source = std::make_unique<EntrySource>();
    source->job = &job;
    source->mtime = c.info.st_mtime;
    zip_source_t* zs = zip_source_function(archive, &EntrySource::callback, source.get());
    if (!zs)
        return;
    const zip_int64_t index = zip_file_add(archive, c.entryName.c_str(), zs, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(zs);
        warn(std::string("zip warning: ") + zip_strerror(archive) + ": " + c.entryName);
        return;
    }
    sources.push_back(std::move(source));
    const auto idx = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(archive, idx, job.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             static_cast<zip_uint32_t>(job.deflated ? m_level : 0));
    zip_file_set_mtime(archive, idx, c.info.st_mtime, 0);
    zip_file_set_external_attributes(archive, idx, 0, ZIP_OPSYS_UNIX, (c.info.st_mode & 0xffffu) << 16);
    // A replaced entry would otherwise keep the old entry's encryption, without its password.
    zip_file_set_encryption(archive, idx,
                            password.empty()                   ? ZIP_EM_NONE
                            : m_options.fTraditionalEncryption ? ZIP_EM_TRAD_PKWARE
                                                               : ZIP_EM_AES_256,
                            password.empty() ? nullptr : password.c_str());
    const uint64_t stored = job.deflated ? job.compressedSize : job.size;
    m_totals.in += job.size;
    m_totals.out += stored;
    info((action.existing >= 0 ? "updating: " : "  adding: ") + c.entryName +
         (job.deflated ? " (deflated " + std::to_string(ZipRules::percentSaved(job.size, stored)) + "%)"
                       : " (stored 0%)"));
    m_totals.changed = true;
}

int ZipArchiver::writeArchive(ZipHandle& opened, const std::string& zipFile, bool existed)
{
    std::vector<DeflateWorkers::Job> jobs;
    const std::vector<Action> actions = planActions(opened.get(), existed, jobs);
    std::string password;
    struct Wipe
    {
        std::string& secret;
        ~Wipe() { std::fill(secret.begin(), secret.end(), '\0'); }
    } wipe{password};
    if (m_options.fEncrypt && !jobs.empty()) {
        const bool asked = askPassword(password);
        if (asked && password.empty()) {
            warn("zip error: password verification failed");
            return infozip::ZE_PARMS;
        }
        // Encryption was asked for: without a password nothing is written, rather than the files in
        // the clear under a name the user believes protected.
        if (password.empty()) {
            warn("zip error: no password given, nothing written");
            return infozip::ZE_ABORT;
        }
    }

    std::string spillFolder = fs::path(zipFile).parent_path().string();
    std::error_code ec;
    if (spillFolder.empty() || !fs::is_directory(spillFolder, ec))
        spillFolder = ".";
    std::vector<std::unique_ptr<EntrySource>> sources;
    DeflateWorkers workers(jobs, spillFolder);
    // Declared last, so a discarded archive lets go of its sources before they and the
    // workers' spill files go away.
    ZipHandle archive = std::move(opened);
    for (const Action& a : actions) {
        if (stopRequested(a.candidate->entryName))
            return infozip::ZE_ABORT;
        if (a.candidate->directory)
            addDirectory(archive.get(), a);
        else
            addFile(archive.get(), a, workers.wait(a.job), password, sources);
        if (!m_writeFailure.empty()) {
            warn(m_writeFailure + "; nothing written");
            return infozip::ZE_WRITE;
        }
    }
    return finishArchive(archive, zipFile, existed);
}

int ZipArchiver::finishArchive(ZipHandle& archive, const std::string& zipFile, bool existed)
{
    // A file that could not be read fails the run with nothing written: an archive without it under
    // the chosen name would pass for the whole set (the runs of a batch are discarded the same way).
    if (m_readErrors) {
        warn("zip error: some files could not be read; nothing written (" + zipFile + ")");
        return infozip::ZE_OPEN;
    }
    if (m_options.fComment && m_callbacks.comment) {
        std::vector<char> buffer(infozip::kCommentBufferSize, 0);
        if (m_callbacks.comment(buffer.data()) == 0) {
            buffer.back() = 0;
            const size_t length = std::strlen(buffer.data());
            zip_set_archive_comment(archive.get(), buffer.data(),
                                    static_cast<zip_uint16_t>(std::min<size_t>(length, 65535)));
            m_totals.changed = true;
        }
    }
    if (m_options.fVerbose)
        warn("total bytes=" + std::to_string(m_totals.in) + ", compressed=" + std::to_string(m_totals.out) + " -> " +
             std::to_string(ZipRules::percentSaved(m_totals.in, m_totals.out)) + "% savings");

    if (!m_totals.changed && !existed) {
        warn("zip error: Nothing to do! (" + zipFile + ")");
        return infozip::ZE_NONE;
    }
    if (!closeArchive(archive)) {
        warn(std::string("zip error: ") + zip_strerror(archive.get()) + " (" + zipFile + ")");
        return infozip::ZE_WRITE;
    }
    return infozip::ZE_OK;
}
