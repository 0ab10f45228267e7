// Creates and extracts a 300 MB tree of 2,000 files (text, already-compressed, binary) with our
// zip library, with Info-ZIP (zip -r -6 / unzip) and with 7-Zip (7z a -tzip / 7z x), and prints
// the wall-clock times and archive sizes. The tree lives under /tmp and is deleted at the end.
// Usage: bench_zip [megabytes=300] [files=2000]
#include "archive/InfoZipApi.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kWords[] = {"archive", "zip", "deflate", "window", "letter", "address", "the", "of", "and",
                              "document", "printer", "network", "restore", "update", "velmora", "folder",
                              "entry", "contact", "birthday", "calculator", "image", "browser", "help"};

std::string textData(std::mt19937& rng, size_t size)
{
    std::string out;
    out.reserve(size + 64);
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> lineLength(4, 14);
    while (out.size() < size) {
        const int n = lineLength(rng);
        for (int i = 0; i < n; ++i) {
            out += kWords[word(rng)];
            out += i + 1 < n ? ' ' : '\n';
        }
    }
    out.resize(size);
    return out;
}

// Records with counters and a little noise: compresses to about half, like program data.
std::string binaryData(std::mt19937& rng, size_t size)
{
    std::string out(size, '\0');
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i < size; ++i)
        out[i] = (i % 16 < 6) ? char(byte(rng)) : char((i / 16) & 0xff);
    return out;
}

std::string compressedData(std::mt19937& rng, size_t size)
{
    const std::string text = textData(rng, size * 4);
    uLongf length = compressBound(text.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    out.resize(length);
    while (out.size() < size) {
        std::uniform_int_distribution<int> byte(0, 255);
        out += char(byte(rng));
    }
    out.resize(size);
    return out;
}

uint64_t makeTree(const fs::path& root, uint64_t totalBytes, int files)
{
    std::mt19937 rng(20240601);
    const uint64_t average = totalBytes / uint64_t(files);
    std::uniform_real_distribution<double> spread(0.2, 1.8);
    uint64_t written = 0;
    for (int i = 0; i < files; ++i) {
        const size_t size = size_t(double(average) * spread(rng));
        const fs::path folder = root / ("dir" + std::to_string(i % 20)) / ("sub" + std::to_string(i % 7));
        fs::create_directories(folder);
        std::string data;
        std::string name;
        switch (i % 3) {
        case 0: data = textData(rng, size); name = "doc" + std::to_string(i) + ".txt"; break;
        case 1: data = compressedData(rng, size); name = "pack" + std::to_string(i) + ".gz"; break;
        default: data = binaryData(rng, size); name = "data" + std::to_string(i) + ".bin"; break;
        }
        std::ofstream(folder / name, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        written += data.size();
    }
    return written;
}

int runProcess(const std::vector<std::string>& args, const fs::path& folder)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int quiet(const char*, unsigned long)
{
    return 0;
}

int ourZip(const fs::path& archive, const fs::path& folder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    infozip::ZIPUSERFUNCTIONS callbacks;
    callbacks.print = &quiet;
    infozip::ZpInit(callbacks);
    infozip::ZPOPT options;
    options.fRecurse = 1;
    options.fQuiet = 1;
    infozip::ZpSetOptions(options);
    std::vector<const char*> names(infozip::kNameSlots, nullptr);
    names[0] = "tree";
    const int result = infozip::ZpArchive(1, archive.c_str(), names.data());
    fs::current_path(previous);
    return result;
}

int ourUnzip(const fs::path& archive, const fs::path& target)
{
    infozip::DCL dcl;
    dcl.lpszZipFN = archive.string();
    dcl.lpszExtractDir = target.string();
    dcl.ndflag = 1;
    dcl.noflag = 1;
    dcl.fQuiet = 2;
    dcl.C_flag = 1;
    infozip::USERFUNCTIONS callbacks;
    callbacks.print = &quiet;
    return infozip::Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, dcl, callbacks);
}

bool sameTree(const fs::path& a, const fs::path& b)
{
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path other = b / fs::relative(entry.path(), a);
        if (!fs::exists(other) || fs::file_size(other) != entry.file_size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 300;
    const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
    char pattern[] = "/tmp/velmora-zipbench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path world(pattern);
    const fs::path source = world / "src";
    std::printf("generating %llu MB in %d files under %s ...\n", static_cast<unsigned long long>(megabytes), files,
                world.c_str());
    const uint64_t bytes = makeTree(source / "tree", megabytes * 1024 * 1024, files);
    // Warm the page cache, so every run reads the tree from memory alike.
    runProcess({"tar", "cf", "/dev/null", "tree"}, source);

    struct Row
    {
        std::string what;
        double time;
        int result;
        uint64_t size;
    };
    std::vector<Row> rows;
    auto add = [&](const std::string& what, Clock::time_point start, int result, const fs::path& archive) {
        rows.push_back({what, seconds(start), result, fs::exists(archive) ? uint64_t(fs::file_size(archive)) : 0});
    };

    auto t = Clock::now();
    int r = ourZip(world / "ours.zip", source);
    add("create: ours (level 6)", t, r, world / "ours.zip");
    t = Clock::now();
    r = runProcess({"zip", "-q", "-r", "-6", (world / "infozip.zip").string(), "tree"}, source);
    add("create: zip -r -6", t, r, world / "infozip.zip");
    t = Clock::now();
    r = runProcess({"7z", "a", "-tzip", (world / "7z.zip").string(), "tree"}, source);
    add("create: 7z a -tzip", t, r, world / "7z.zip");

    // Every extractor unpacks the same archive (Info-ZIP's), and ours its own as well.
    t = Clock::now();
    r = ourUnzip(world / "infozip.zip", world / "x-ours");
    add("extract: ours (zip's archive)", t, r, {});
    t = Clock::now();
    r = ourUnzip(world / "ours.zip", world / "x-ours2");
    add("extract: ours (our archive)", t, r, {});
    t = Clock::now();
    r = runProcess({"unzip", "-q", "-o", (world / "infozip.zip").string(), "-d", (world / "x-unzip").string()}, world);
    add("extract: unzip", t, r, {});
    t = Clock::now();
    r = runProcess({"7z", "x", "-y", "-o" + (world / "x-7z").string(), (world / "infozip.zip").string()}, world);
    add("extract: 7z x", t, r, {});

    const bool same = sameTree(source, world / "x-ours") && sameTree(source, world / "x-ours2");
    std::printf("\n%llu bytes in %d files; cores: %u\n", static_cast<unsigned long long>(bytes), files,
                std::thread::hardware_concurrency());
    std::printf("%-32s %9s %7s %14s\n", "step", "seconds", "result", "archive bytes");
    for (const Row& row : rows)
        std::printf("%-32s %9.2f %7d %14llu\n", row.what.c_str(), row.time, row.result,
                    static_cast<unsigned long long>(row.size));
    std::printf("our extractions match the source tree: %s\n", same ? "yes" : "NO");
    fs::remove_all(world);
    return same ? 0 : 1;
}
