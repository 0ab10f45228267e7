// The zip library on arbitrary bytes: list, test and extract them as an archive into a fresh
// folder, then check that nothing was written outside the target folder.
#include "archive/ziplib/InfoZipApi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int quietPrint(const char*, unsigned long)
{
    return 0;
}

int replaceAll(const char*)
{
    return infozip::kReplaceYes;
}

// Alternates between giving a password and refusing, so both paths are explored.
int password(char* buffer, int size, const char*, const char*)
{
    // The count carries over from one input to the next, so the answer depends on how many
    // questions came before: given room in the buffer, the first call supplies the password and
    // the second refuses.
    static unsigned calls = 0;
    // The count moves on even when the buffer is too small. The password takes 7 bytes with its
    // closing NUL, so a size of 8 is enough for the copy.
    if (++calls % 2 == 0 || size < 8)
        return 1;
    std::strcpy(buffer, "secret");
    return 0;
}

void listed(unsigned long, unsigned long, int, unsigned, unsigned, unsigned, unsigned, unsigned, char, const char*,
            const char*, unsigned long, char)
{
}

int goOn(const char*, unsigned long)
{
    return 0;
}

int run(const std::string& archive, const std::string& target, int list, int test)
{
    infozip::DCL dcl;
    dcl.lpszZipFN = archive;
    dcl.lpszExtractDir = target;
    dcl.nvflag = list;
    dcl.ntflag = test;
    dcl.ndflag = 1;
    dcl.noflag = 1;
    dcl.naflag = 1;
    dcl.fQuiet = 0;
    infozip::USERFUNCTIONS callbacks;
    callbacks.print = &quietPrint;
    callbacks.replace = &replaceAll;
    callbacks.password = &password;
    callbacks.SendApplicationMessage = &listed;
    callbacks.ServCallBk = &goOn;
    return infozip::Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, dcl, callbacks);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char pattern[] = "/tmp/fuzzzipXXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        abort();
    const fs::path world(made);
    const fs::path archive = world / "input.zip";
    // Two levels down, so an entry climbing by ../ lands in "inside" and one climbing by ../../
    // lands beside the archive, and the walk below visits both places.
    const fs::path target = world / "inside" / "target";
    if (FILE* f = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    fs::create_directories(world / "inside");

    run(archive.string(), std::string(), 1, 0);
    run(archive.string(), std::string(), 0, 1);
    run(archive.string(), target.string(), 0, 0);

    std::error_code ec;
    // Errors go to ec and end the walk without an exception. Symbolic links are not followed, so
    // the walk meets the link itself.
    for (auto it = fs::recursive_directory_iterator(world, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p == archive || p == world / "inside" || p == target)
            continue;
        // Inside means below the target: the first part of the relative path is not "..".
        const fs::path relative = p.lexically_relative(target);
        // For example, inside/x seen from inside/target is ../x and aborts, while
        // inside/target/a/b gives a/b and passes.
        if (relative.empty() || *relative.begin() == "..") {
            std::fprintf(stderr, "written outside the target folder: %s\n", p.c_str());
            abort();
        }
        // A link is refused even below the target, since a later write through it could land
        // elsewhere.
        if (it->is_symlink()) {
            std::fprintf(stderr, "symbolic link created: %s\n", p.c_str());
            abort();
        }
    }
    fs::remove_all(world, ec);
    return 0;
}
