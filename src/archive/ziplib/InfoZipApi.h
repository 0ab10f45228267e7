#pragma once

// Our zip library: the calls and records of the Info-ZIP Windows libraries (zip, unzip), on libzip.
// Texts are 8-bit text in the local encoding (UTF-8 here); entry paths use "/" as separator.
// Callbacks run synchronously inside ZpArchive and Wiz_SingleEntryUnzip, on the caller's thread.

#include <cstdint>
#include <string>

namespace infozip {

// Zip side -----------------------------------------------------------------------------------------

using ZipPrintCallback = int (*)(const char* text, unsigned long length);
// Buffer of kCommentBufferSize bytes; 0 = comment written (zero-terminated), 1 = none.
using ZipCommentCallback = int (*)(char* buffer);
// 0 = password written (zero-terminated), 1 = none.
using PasswordCallback = int (*)(char* buffer, int size, const char* prompt, const char* name);
// number = bytes of the name buffer including its zero byte; 1 = stop the operation, 0 = go on.
using ServiceCallback = int (*)(const char* name, unsigned long number);

constexpr int kCommentBufferSize = 65536;
constexpr int kPasswordBufferSize = 256;
constexpr int kNameSlots = 1024;

struct ZIPUSERFUNCTIONS
{
    ZipPrintCallback print = nullptr;
    ZipCommentCallback comment = nullptr;
    PasswordCallback password = nullptr;
    ServiceCallback service = nullptr;
};

// ZPOPT in the published field order; flags are 1 or 0. The fields after fLevel are ours.
struct ZPOPT
{
    std::string Date;      // not used: the date filters stay off
    std::string szRootDir; // the caller's base folder, for the record only: names are relative to the current folder
    std::string szTempDir; // not used: the new archive is always written beside the old one
    int fTemp = 0;
    int fSuffix = 0;
    int fEncrypt = 0; // ask for a password (twice) and encrypt every entry added
    int fSystem = 0;  // include hidden files (names starting with ".") when expanding patterns and folders
    int fVolume = 0;  // no volume labels on this platform: no effect
    int fExtra = 0;
    int fNoDirEntries = 0; // do not store entries for folders
    int fExcludeDate = 0;
    int fIncludeDate = 0;
    int fVerbose = 0; // add a total line at the end
    int fQuiet = 0;   // no progress lines, only warnings and errors
    int fCRLF_LF = 0; // text files: CR LF -> LF
    int fLF_CRLF = 0; // text files: LF -> CR LF
    int fJunkDir = 0; // store the file name only
    int fGrow = 0;    // add to an existing archive (an existing archive is always added to, see docs/archive.md)
    int fForce = 0;
    int fMove = 0;
    int fDeleteEntries = 0; // the names are patterns of entries to delete
    int fUpdate = 0;        // add new files, replace entries only by newer files
    int fFreshen = 0;       // replace entries by newer files, add nothing new
    int fJunkSFX = 0;
    int fLatestTime = 0;
    int fComment = 0; // ask for the archive comment
    int fOffsets = 0;
    int fPrivilege = 0;
    int fEncryption = 0;
    int fRecurse = 0; // 1: named folders with their content; 2: patterns matched in every subfolder too
    int fRepair = 0;
    char fLevel = 0;                // '0'..'9'; 0 = default (6)
    int fTraditionalEncryption = 0; // ZipCrypto instead of AES-256, for archives that must open everywhere
};

// Unzip side --------------------------------------------------------------------------------------

using UnzipPrintCallback = int (*)(const char* text, unsigned long length);
using SoundCallback = void (*)();
// Codes 100 (do not replace), 102 (replace), 103 (replace this and every later one),
// 104 (replace neither this nor any later one).
using ReplaceCallback = int (*)(const char* name);
using MessageCallback = void (*)(unsigned long ucsize, unsigned long csiz, int cfactor, unsigned mo, unsigned dy,
                                 unsigned yr, unsigned hh, unsigned mm, char c, const char* filename,
                                 const char* methbuf, unsigned long crc, char fCrypt);

// Ours: the entry's modification time in seconds since 1970, sent just before its message callback
// (the extended timestamp when the entry holds one, else its DOS time with its 2-second steps).
using EntryTimeCallback = void (*)(long long modified);
// Ours: a warning or error of the run, with the entry it concerns ("" when it concerns the whole run).
using ProblemCallback = void (*)(const char* entry, const char* message);

constexpr int kReplaceNo = 100;
constexpr int kReplaceYes = 102;
constexpr int kReplaceAll = 103;
constexpr int kReplaceNone = 104;

struct USERFUNCTIONS
{
    UnzipPrintCallback print = nullptr;
    SoundCallback sound = nullptr;
    ReplaceCallback replace = nullptr;
    PasswordCallback password = nullptr;
    MessageCallback SendApplicationMessage = nullptr;
    ServiceCallback ServCallBk = nullptr;
    unsigned long TotalSizeComp = 0;
    unsigned long TotalSize = 0;
    int CompFactor = 0;
    unsigned NumMembers = 0;
    unsigned cchComment = 0;
    // Ours.
    EntryTimeCallback EntryTime = nullptr;
    ProblemCallback Problem = nullptr;
    unsigned long NumWritten = 0; // files (not folders) written or tested by the run
};

// DCL in the published field order.
struct DCL
{
    int ExtractOnlyNewer = 0;  // extract only entries newer than the existing file (or not there yet)
    int SpaceToUnderscore = 0; // spaces in written names become "_"
    int PromptToOverwrite = 0; // ask through the replace callback before replacing a file
    int fQuiet = 0;            // 0 all messages, 1 warnings and errors, 2 errors only
    int ncflag = 0;            // send the data through the print callback instead of writing files
    int ntflag = 0;            // test the entries, write nothing
    int nvflag = 0;            // list through the message callback, extract nothing
    int nfflag = 0;            // freshen: only replace existing files by newer entries
    int nzflag = 0;            // show the archive comment
    int ndflag = 0;            // recreate the entries' folders; 0 writes every file into the target folder itself
    int noflag = 0;            // replace existing files without asking
    int naflag = 0;            // text entries get local line ends (LF)
    int nZIflag = 0;           // with nvflag: a detailed line per entry through the print callback too
    int C_flag = 0;            // include and exclude names compare case-sensitively
    int fPrivilege = 0;        // no ownership or ACLs on this platform: no effect
    // Taken from new files' modes (0666, or the entry's), like the umask: the caller passes the process's
    // mask as the program read it at start-up, since reading it here would race other threads' files.
    unsigned creationMask = 022;
    std::string lpszZipFN;
    std::string lpszExtractDir;
};

struct UzpVer
{
    unsigned long structlen = 0;
    unsigned long flag = 0;
    std::string betalevel;
    std::string date;
    std::string zlib_version;
    unsigned char unzip[4] = {};
    unsigned char zipinfo[4] = {};
    unsigned char os2dll[4] = {};
    unsigned char windll[4] = {};
};

// Results ------------------------------------------------------------------------------------------

// Zip results (Info-ZIP's ZE_ codes).
enum ZipResult : int {
    ZE_OK = 0,
    ZE_FORM = 3, // the existing archive is not a zip archive
    ZE_MEM = 4,
    ZE_LOGIC = 5,  // another run is active
    ZE_ABORT = 9,  // stopped by the service callback
    ZE_NONE = 12,  // nothing to do
    ZE_PARMS = 16, // bad arguments, password verification failed
    ZE_WRITE = 14,
    ZE_CREAT = 15,
    ZE_OPEN = 18,
};

// Unzip results (Info-ZIP's PK_ codes).
enum UnzipResult : int {
    PK_OK = 0,
    PK_WARN = 1,   // some entries were skipped (unsafe names, refused passwords)
    PK_ERR = 2,    // some entries failed (bad data, CRC, size)
    PK_BADERR = 3, // the archive is damaged or a zip bomb
    PK_MEM = 4,
    PK_NOZIP = 9, // not a zip archive, or missing
    PK_PARAM = 10,
    PK_FIND = 11,   // an include name matched nothing
    PK_DISK = 50,   // not enough room on the disk
    IZ_CTRLC = 80,  // stopped by the service callback
    IZ_BADPWD = 82, // nothing could be extracted without the password
};

// Calls -------------------------------------------------------------------------------------------

int ZpInit(const ZIPUSERFUNCTIONS& functions);
// The library may change fields (it clears contradictory ones); the caller reads the record back.
int ZpSetOptions(ZPOPT& options);
// names: kNameSlots slots, the first `count` used.
int ZpArchive(int count, const char* zipFile, const char* const* names);

int Wiz_SingleEntryUnzip(int includeCount, const char* const* includes, int excludeCount, const char* const* excludes,
                         DCL& options, USERFUNCTIONS& functions);
void UzpVersion2(UzpVer& version);

} // namespace infozip
