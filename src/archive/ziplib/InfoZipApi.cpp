#include "archive/ziplib/InfoZipApi.h"

#include "archive/ziplib/ZipArchiver.h"
#include "archive/ziplib/ZipExtractor.h"

#include <zip.h>
#include <zlib.h>

namespace {
const char* runtimeZlibVersion()
{
    return zlibVersion();
}
} // namespace
// zlib.h makes this name a macro, and it is a field of UzpVer.
#undef zlib_version

#include <algorithm>
#include <iterator>
#include <new>

namespace infozip {

namespace {

ZIPUSERFUNCTIONS g_zipCallbacks;
ZPOPT g_zipOptions;
// The callbacks are plain functions that reach their caller through process-wide state, so a
// callback that starts another run would find that state changed under it: one run at a time.
bool g_running = false;

class RunGuard
{
public:
    RunGuard() : m_entered(!g_running) { g_running = true; }
    ~RunGuard()
    {
        if (m_entered)
            g_running = false;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    bool entered() const { return m_entered; }

private:
    bool m_entered;
};

std::vector<std::string> nameTable(int count, const char* const* names)
{
    std::vector<std::string> result;
    for (int i = 0; names && i < count; ++i) {
        if (names[i])
            result.emplace_back(names[i]);
    }
    return result;
}

} // namespace

int ZpInit(const ZIPUSERFUNCTIONS& functions)
{
    g_zipCallbacks = functions;
    return 1;
}

int ZpSetOptions(ZPOPT& options)
{
    // Contradictory requests are cleared, as Info-ZIP's option check does.
    if (options.fCRLF_LF && options.fLF_CRLF)
        options.fCRLF_LF = options.fLF_CRLF = 0;
    if (options.fVerbose && options.fQuiet)
        options.fVerbose = 0;
    if (options.fRecurse < 0 || options.fRecurse > 2)
        options.fRecurse = 0;
    if (options.fLevel != 0 && (options.fLevel < '0' || options.fLevel > '9'))
        options.fLevel = 0;
    g_zipOptions = options;
    return 1;
}

int ZpArchive(int count, const char* zipFile, const char* const* names)
{
    if (count < 0 || count > kNameSlots - 1 || !zipFile)
        return ZE_PARMS;
    RunGuard guard;
    if (!guard.entered())
        return ZE_LOGIC;
    try {
        ZipArchiver archiver(g_zipOptions, g_zipCallbacks);
        return archiver.run(zipFile, nameTable(count, names));
    } catch (const std::bad_alloc&) {
        return ZE_MEM;
    }
}

int Wiz_SingleEntryUnzip(int includeCount, const char* const* includes, int excludeCount, const char* const* excludes,
                         DCL& options, USERFUNCTIONS& functions)
{
    if (includeCount < 0 || excludeCount < 0 || includeCount > kNameSlots - 1 || excludeCount > kNameSlots - 1)
        return PK_PARAM;
    RunGuard guard;
    if (!guard.entered())
        return PK_PARAM;
    try {
        ZipExtractor extractor(options, functions);
        const int result = extractor.run(nameTable(includeCount, includes), nameTable(excludeCount, excludes));
        functions.TotalSizeComp = extractor.callbacks().TotalSizeComp;
        functions.TotalSize = extractor.callbacks().TotalSize;
        functions.CompFactor = extractor.callbacks().CompFactor;
        functions.NumMembers = extractor.callbacks().NumMembers;
        functions.cchComment = extractor.callbacks().cchComment;
        functions.NumWritten = extractor.callbacks().NumWritten;
        return result;
    } catch (const std::bad_alloc&) {
        return PK_MEM;
    }
}

void UzpVersion2(UzpVer& version)
{
    version.flag = 0;
    version.betalevel.clear();
    version.date = "libzip " LIBZIP_VERSION;
    version.zlib_version = runtimeZlibVersion();
    // Info-ZIP's unzip 6.0 is what these calls stand in for.
    const unsigned char unzip[4] = {6, 0, 0, 0};
    std::copy(std::begin(unzip), std::end(unzip), version.unzip);
    std::copy(std::begin(unzip), std::end(unzip), version.windll);
}

} // namespace infozip
