// Creating and extracting zip archives as whole processes: ours (velmora-zip, the engines behind
// the zip windows), Info-ZIP (zip -r -6, unzip) and 7-Zip (7z a -tzip, 7z x), interleaved in the
// same rounds, each step a fresh process. Wall and CPU time (user + system) per step; every
// extraction is compared byte for byte with the source tree; Info-ZIP and 7-Zip also extract our
// archive. Two trees: a generated one of realistic content (text of the shared test files,
// slices of system libraries, incompressible data) and this project's own source tree. The page
// cache is warm in the first rounds; the last round drops it before every step when the system
// lets us (root, /proc/sys/vm/drop_caches), and says so when it cannot.
// Usage: bench_zip [megabytes=285] [files=2000] [rounds=3]
// Everything is made under /tmp and deleted at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Timing
{
    double wall = 0;
    double cpu = 0;
    int exitCode = -1;
};

// Runs a program in `folder` with its output discarded; wall time and the CPU time it used.
Timing runTimed(const std::vector<std::string>& args, const fs::path& folder)
{
    std::fflush(stdout);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0 || !freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Timing t;
    t.wall = std::chrono::duration<double>(Clock::now() - start).count();
    t.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return t;
}

bool haveProgram(const std::string& name)
{
    return runTimed({"sh", "-c", "command -v " + name}, "/").exitCode == 0;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text written by people and programs: the text files of the shared test data, end to end.
std::string textCorpus()
{
    std::string corpus;
    std::error_code ec;
    const char* const kinds[] = {".rtf", ".txt", ".tsv", ".md", ".markdown", ".html", ".sng"};
    for (auto it = fs::recursive_directory_iterator("/work/shared/testdata", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && std::find(std::begin(kinds), std::end(kinds), ext) != std::end(kinds))
            corpus += readAll(it->path());
    }
    return corpus;
}

// Program data: the bytes of a few system libraries.
std::string binaryCorpus()
{
    std::string corpus;
    for (const char* name :
         {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libcrypto.so.3", "libstdc++.so.6"})
        corpus += readAll(fs::path("/usr/lib/x86_64-linux-gnu") / name);
    return corpus;
}

std::string slice(const std::string& corpus, std::mt19937_64& rng, size_t size)
{
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        const size_t start = std::uniform_int_distribution<size_t>(0, corpus.size() - 1)(rng);
        out.append(corpus, start, size - out.size());
    }
    return out;
}

std::string noise(std::mt19937_64& rng, size_t size)
{
    std::string out(size, '\0');
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t r = rng();
        std::memcpy(out.data() + i, &r, std::min<size_t>(8, size - i));
    }
    return out;
}

// Half the files text, a quarter program data, a quarter incompressible (pictures, packed files).
uint64_t makeGeneratedTree(const fs::path& root, uint64_t totalBytes, int files)
{
    const std::string text = textCorpus();
    const std::string binary = binaryCorpus();
    std::mt19937_64 rng(20240601);
    const uint64_t average = totalBytes / uint64_t(files);
    std::uniform_real_distribution<double> spread(0.2, 1.8);
    uint64_t written = 0;
    for (int i = 0; i < files; ++i) {
        const auto size = size_t(double(average) * spread(rng));
        const fs::path folder = root / ("part" + std::to_string(i % 17)) / ("group" + std::to_string(i / 17 % 9));
        fs::create_directories(folder);
        std::string data;
        std::string name;
        switch (i % 4) {
        case 0:
        case 1:
            data = text.empty() ? noise(rng, size) : slice(text, rng, size);
            name = "notes" + std::to_string(i) + (i % 8 == 0 ? ".rtf" : ".txt");
            break;
        case 2:
            data = binary.empty() ? noise(rng, size) : slice(binary, rng, size);
            name = "module" + std::to_string(i) + ".bin";
            break;
        default:
            data = noise(rng, size);
            name = "photo" + std::to_string(i) + (i % 8 == 3 ? ".jpg" : ".gz");
            break;
        }
        std::ofstream(folder / name, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        written += data.size();
    }
    return written;
}

// The files git knows in this project's source tree (or every file outside build folders).
uint64_t copyProjectTree(const fs::path& source, const fs::path& root, int& files)
{
    std::vector<fs::path> paths;
    const std::string list = "/tmp/velmora-zipbench-files-" + std::to_string(getpid());
    if (runTimed({"sh", "-c", "git ls-files -z > " + list}, source).exitCode == 0) {
        const std::string names = readAll(list);
        for (size_t start = 0; start < names.size();) {
            const size_t end = names.find('\0', start);
            paths.emplace_back(names.substr(start, end - start));
            start = end == std::string::npos ? names.size() : end + 1;
        }
    }
    fs::remove(list);
    uint64_t bytes = 0;
    files = 0;
    for (const fs::path& relative : paths) {
        const fs::path from = source / relative;
        if (!fs::is_regular_file(fs::symlink_status(from)))
            continue;
        fs::create_directories((root / relative).parent_path());
        fs::copy_file(from, root / relative);
        bytes += fs::file_size(from);
        ++files;
    }
    return bytes;
}

// Every file of `source` is in `copy` with the same bytes, and `copy` holds no other file.
bool sameContent(const fs::path& source, const fs::path& copy)
{
    size_t sourceFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file())
            continue;
        ++sourceFiles;
        const fs::path other = copy / fs::relative(entry.path(), source);
        std::ifstream a(entry.path(), std::ios::binary);
        std::ifstream b(other, std::ios::binary);
        if (!b)
            return false;
        std::vector<char> bufA(1 << 20);
        std::vector<char> bufB(1 << 20);
        for (;;) {
            a.read(bufA.data(), std::streamsize(bufA.size()));
            b.read(bufB.data(), std::streamsize(bufB.size()));
            if (a.gcount() != b.gcount() || std::memcmp(bufA.data(), bufB.data(), size_t(a.gcount())) != 0)
                return false;
            if (a.gcount() == 0)
                break;
        }
    }
    size_t copyFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(copy))
        copyFiles += entry.is_regular_file() ? 1 : 0;
    return copyFiles == sourceFiles;
}

// Empties the page cache; the reason when the system does not let us.
std::string dropCaches()
{
    sync();
    FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!f)
        return std::strerror(errno);
    const bool written = std::fputs("3\n", f) >= 0;
    const bool closed = std::fclose(f) == 0;
    return written && closed ? std::string() : std::strerror(errno);
}

struct Step
{
    std::string name;     // what is done, with which program
    std::string archive;  // the archive it makes or reads, in the world folder
    bool creates = false; // false: extracts `archive` and its result is compared with the tree
    std::vector<std::string> command;
};

struct Samples
{
    std::vector<Timing> warm;
    std::vector<Timing> cold;
    uint64_t archiveBytes = 0;
    bool ok = true;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<Step> stepsFor(const fs::path& world, const std::string& ours)
{
    auto zipPath = [&](const std::string& name) { return (world / name).string(); };
    auto out = [&](const std::string& name) { return (world / ("x-" + name)).string(); };
    return {
        {"create  ours (velmora-zip)", "ours.zip", true, {ours, "create", zipPath("ours.zip"), "tree"}},
        {"create  zip -r -6", "infozip.zip", true, {"zip", "-q", "-r", "-6", zipPath("infozip.zip"), "tree"}},
        {"create  7z a -tzip", "7z.zip", true, {"7z", "a", "-bd", "-tzip", zipPath("7z.zip"), "tree"}},
        {"extract ours       <- zip's archive",
         "infozip.zip",
         false,
         {ours, "extract", zipPath("infozip.zip"), out("a")}},
        {"extract unzip      <- zip's archive",
         "infozip.zip",
         false,
         {"unzip", "-q", "-o", zipPath("infozip.zip"), "-d", out("b")}},
        {"extract 7z x       <- zip's archive",
         "infozip.zip",
         false,
         {"7z", "x", "-bd", "-y", "-o" + out("c"), zipPath("infozip.zip")}},
        {"extract ours       <- our archive", "ours.zip", false, {ours, "extract", zipPath("ours.zip"), out("d")}},
        {"extract unzip      <- our archive",
         "ours.zip",
         false,
         {"unzip", "-q", "-o", zipPath("ours.zip"), "-d", out("e")}},
        {"extract 7z x       <- our archive",
         "ours.zip",
         false,
         {"7z", "x", "-bd", "-y", "-o" + out("f"), zipPath("ours.zip")}},
    };
}

// The folder an extraction step writes to.
fs::path targetOf(const Step& step)
{
    return step.command[0] == "7z" ? fs::path(step.command[4].substr(2))
                                   : fs::path(step.command[step.command[0] == "unzip" ? 5 : 3]);
}

void runStep(const Step& step, const fs::path& world, const fs::path& source, Samples& samples, bool cold)
{
    if (step.creates)
        fs::remove(world / step.archive);
    else
        fs::remove_all(targetOf(step));
    if (cold)
        dropCaches();
    const Timing t = runTimed(step.command, source);
    (cold ? samples.cold : samples.warm).push_back(t);
    if (t.exitCode != 0)
        samples.ok = false;
    if (step.creates) {
        std::error_code ec;
        samples.archiveBytes = fs::file_size(world / step.archive, ec);
    } else {
        samples.ok = samples.ok && sameContent(source / "tree", targetOf(step) / "tree");
        fs::remove_all(targetOf(step));
    }
}

void benchTree(const std::string& label, const fs::path& world, const fs::path& source, const std::string& ours,
               int rounds, bool cold)
{
    fs::create_directories(world);
    const std::vector<Step> steps = stepsFor(world, ours);
    std::map<std::string, Samples> results;
    // The order of the programs turns each round, so none always runs first after creation.
    for (int round = 0; round < rounds + (cold ? 1 : 0); ++round) {
        const bool coldRound = cold && round == rounds;
        std::vector<size_t> creates{0, 1, 2};
        std::vector<size_t> extracts{3, 4, 5, 6, 7, 8};
        std::rotate(creates.begin(), creates.begin() + round % 3, creates.end());
        std::rotate(extracts.begin(), extracts.begin() + round % 3, extracts.end());
        for (size_t i : creates)
            runStep(steps[i], world, source, results[steps[i].name], coldRound);
        for (size_t i : extracts)
            runStep(steps[i], world, source, results[steps[i].name], coldRound);
    }
    std::printf("\n%s\n", label.c_str());
    std::printf("%-38s %9s %9s %9s %9s %13s %s\n", "step", "wall warm", "CPU warm", "wall cold", "CPU cold",
                "archive bytes", "content");
    for (const Step& step : steps) {
        const Samples& s = results[step.name];
        auto pick = [](const std::vector<Timing>& v, double Timing::*field) {
            std::vector<double> values;
            for (const Timing& t : v)
                values.push_back(t.*field);
            return median(values);
        };
        char cold1[16] = "-";
        char cold2[16] = "-";
        if (!s.cold.empty()) {
            std::snprintf(cold1, sizeof cold1, "%.2f", pick(s.cold, &Timing::wall));
            std::snprintf(cold2, sizeof cold2, "%.2f", pick(s.cold, &Timing::cpu));
        }
        std::printf("%-38s %9.2f %9.2f %9s %9s %13s %s\n", step.name.c_str(), pick(s.warm, &Timing::wall),
                    pick(s.warm, &Timing::cpu), cold1, cold2,
                    step.creates ? std::to_string(s.archiveBytes).c_str() : "", s.ok ? "same" : "DIFFERENT OR FAILED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 285;
    const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string ours = (fs::canonical("/proc/self/exe").parent_path() / "velmora-zip").string();
    for (const std::string& program : {ours, std::string("zip"), std::string("unzip"), std::string("7z")}) {
        if (!haveProgram(program)) {
            std::fprintf(stderr, "bench_zip needs %s (packages zip, unzip, p7zip-full)\n", program.c_str());
            return 2;
        }
    }
    char pattern[] = "/tmp/velmora-zipbench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path world(pattern);

    const std::string cannotDrop = dropCaches();
    const bool cold = cannotDrop.empty();
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
    std::printf("bench_zip %s; %u cores; medians of %d warm rounds, each step a fresh process\n", date,
                std::thread::hardware_concurrency(), rounds);
    if (cold)
        std::printf("cold: one more round with the page cache dropped before every step\n");
    else
        std::printf("cold: not measured, the page cache cannot be dropped (%s)\n", cannotDrop.c_str());

    const fs::path generated = world / "generated";
    const uint64_t bytes = makeGeneratedTree(generated / "tree", megabytes * 1024 * 1024, files);
    benchTree("generated tree: " + std::to_string(files) + " files, " + std::to_string(bytes) + " bytes", world / "g",
              generated, ours, rounds, cold);
    fs::remove_all(generated);

    int projectFiles = 0;
    const fs::path project = world / "project";
    const uint64_t projectBytes = copyProjectTree(VELMORA_SOURCE_DIR, project / "tree", projectFiles);
    if (projectFiles > 0)
        benchTree("this project's source tree: " + std::to_string(projectFiles) + " files, " +
                      std::to_string(projectBytes) + " bytes",
                  world / "p", project, ours, rounds, cold);
    fs::remove_all(world);
    return 0;
}
