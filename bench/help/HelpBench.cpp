// The help viewer's two costs against their peers.
//   qvhelp_bench generate DIR PAGES   an application bundle DIR/App with a help book of PAGES
//                                     generated pages (about 5 KB of HTML each)
//   qvhelp_bench startup DIR [RUNS]   the manager reading the book (file index, every page's
//                                     text, the folded copy) against libxml2's HTML parser alone
//                                     reading and parsing the same pages, a first start (nothing
//                                     kept) and a later one (the kept file) against mapping the kept
//                                     file alone; medians and ratios
//   qvhelp_bench search DIR [RUNS] [TERM...]
//                                     findMatches per term against one grep -F -i -l -r over the
//                                     same texts written out as files; medians and the ratio
//   qvhelp_bench import DIR PAGES SOURCE...
//                                     a help book of PAGES real HTML pages found under the SOURCE
//                                     folders (repeated under other names when there are fewer)
//   qvhelp_bench memory DIR [later]   peak resident memory of one first (or later) start against
//                                     the size of the pages' visible text (and the resident
//                                     memory of a start over a one-page book, the process's own)
//   qvhelp_bench later DIR [RUNS]     later starts alone: in this process against mapping the kept
//                                     file, and as whole processes (this program starting the
//                                     manager once) against qvhelp_map_only mapping the kept file
//   qvhelp_bench open DIR             one start, then exit at once (the process the later runs time)
#include <QVHelp/QVHelpManager.h>

#include <libxml/HTMLparser.h>
#include <fcntl.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <qv/core/Bundle.h>
#include <qv/core/FileIO.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; posix_spawnp needs it to hand the environment on
// to grep.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Takes a copy because it sorts. The list must not be empty. With five values it gives the third
// smallest; with an even count it gives the upper of the two middle ones, not their mean.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return milliseconds(Clock::now() - start);
}

// Replaces a file that already exists and makes missing parent folders. The stream is a temporary,
// so the file is flushed and closed by the end of the statement.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Words of the pages: mostly plain, some accented, so folding has work to do.
const std::vector<std::string> vocabulary = {"storage",
                                             "folder",
                                             "scan",
                                             "volume",
                                             "report",
                                             "preview",
                                             "the",
                                             "of",
                                             "and",
                                             "size",
                                             "block",
                                             "file",
                                             "walk",
                                             "cancel",
                                             "progress",
                                             "window",
                                             "toolbar",
                                             "search",
                                             "page",
                                             "link",
                                             "history",
                                             "font",
                                             "kit",
                                             "error",
                                             "log",
                                             "format",
                                             "date",
                                             "number",
                                             "value",
                                             "r\xC3\xA9sum\xC3\xA9",
                                             "caf\xC3\xA9",
                                             "Gr\xC3\xB6\xC3\x9F"
                                             "e",
                                             "na\xC3\xAFve",
                                             "\xC3\xA9t\xC3\xA9",
                                             "Disk",
                                             "Usage",
                                             "Summary",
                                             "Details",
                                             "measure",
                                             "count",
                                             "total",
                                             "space"};

void writeBundle(const fs::path& dir) {
    const auto app = dir / "App";
    write(app / "Contents/Info.plist", "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>Bench</string>"
                                       "<key>CFBundleHelpBookFolder</key><string>Bench.help</string></dict></plist>");
    const auto book = app / "Contents/Resources/Bench.help";
    write(book / "Contents/Info.plist",
          "<plist version=\"1.0\"><dict><key>QVHelpHelpFiles</key><string>files.txt</string>"
          "<key>QVHelpHelpIndex</key><string>anchors.plist</string></dict></plist>");
}

fs::path languageFolder(const fs::path& dir) { return dir / "App/Contents/Resources/Bench.help/Contents/Resources/en.lproj"; }

int generate(const fs::path& dir, int pages) {
    writeBundle(dir);
    const auto folder = languageFolder(dir);
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::size_t> word(0, vocabulary.size() - 1);
    std::string index;
    for (int i = 0; i < pages; ++i) {
        std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Page " + std::to_string(i) +
                           "</title><style>p { margin: 0 }</style><script>function f() { return 1; }</script>"
                           "</head><body><h1>Page " +
                           std::to_string(i) + "</h1>\n";
        while (html.size() < 4900) {
            html += "<p>";
            for (int w = 0; w < 14; ++w) {
                if (w) html += ' ';
                html += vocabulary[word(random)];
            }
            // A rare word on one page in a hundred, a phrase on one in ten.
            if (i % 100 == 7) html += " zanzibar";
            if (i % 10 == 3) html += " <b>disk usage summary</b>";
            html += ".</p>\n";
        }
        html += "</body></html>\n";
        const auto name = "page" + std::to_string(i) + ".html";
        write(folder / name, html);
        index += "Title: Page " + std::to_string(i) + "\nDescr: Generated page\n" + name + "\n\n";
    }
    write(folder / "files.txt", index);
    write(folder / "anchors.plist", "{ first = (\"page0.html\"); }");
    std::printf("%d pages in %s\n", pages, folder.c_str());
    return 0;
}

// The bundle has to be set first, because the manager finds its help book through the main bundle.
// In startup this whole call is timed; in search it runs before the timing begins.
std::shared_ptr<qv::help::QVHelpManager> openBook(const fs::path& dir) {
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath((dir / "App").string()));
    return qv::help::QVHelpManager::init();
}

// The shared manager of an earlier run let go first, so a timed start does not also take it down.
double timedStart(const fs::path& dir, const std::function<void(const qv::help::QVHelpManager&)>& after = {}) {
    qv::help::ourHelp.reset();
    return timed([&] {
        const auto manager = openBook(dir);
        if (after) after(*manager);
    });
}

std::vector<fs::path> pagesOf(const fs::path& dir) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(languageFolder(dir)))
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    return pages;
}

int import(const fs::path& dir, int pages, const std::vector<fs::path>& sources) {
    std::vector<fs::path> found;
    for (const auto& source : sources)
        for (const auto& entry : fs::recursive_directory_iterator(source))
            if (entry.is_regular_file() && entry.path().extension() == ".html") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    if (found.empty()) return 1;
    writeBundle(dir);
    const auto folder = languageFolder(dir);
    fs::create_directories(folder);
    std::string index;
    for (int i = 0; i < pages; ++i) {
        const auto name = "page" + std::to_string(i) + ".html";
        fs::copy_file(found[static_cast<std::size_t>(i) % found.size()], folder / name, fs::copy_options::overwrite_existing);
        index += "Title: Page " + std::to_string(i) + "\nDescr: Imported page\n" + name + "\n\n";
    }
    write(folder / "files.txt", index);
    write(folder / "anchors.plist", "{ first = (\"page0.html\"); }");
    std::printf("%d pages (%zu distinct) in %s\n", pages, std::min<std::size_t>(found.size(), pages), folder.c_str());
    return 0;
}

int memory(const fs::path& dir, bool later) {
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    if (!later) fs::remove_all(dir / "cache");
    const auto manager = openBook(dir);
    std::size_t text = 0;
    for (const auto& [path, entry] : manager->helpFiles()) text += entry->at("text").string()->size();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // What is resident at the end, split: the process's libraries and mapped files against its
    // own allocations.
    double anonymous = 0, file = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:")) anonymous = std::stod(line.substr(8)) * 1024;
        if (line.starts_with("RssFile:")) file = std::stod(line.substr(8)) * 1024;
    }
    const double peak = usage.ru_maxrss * 1024.0;
    std::printf("%s start: pages %zu, visible text %.1f MB, peak resident %.1f MB, ratio %.2f; search index %.1f MB; "
                "resident at the end %.1f MB allocated, %.1f MB of files\n",
                later ? "later" : "first", manager->helpFiles().size(), text / 1e6, peak / 1e6, peak / text,
                manager->searchIndexSize() / 1e6, anonymous / 1e6, file / 1e6);
    return 0;
}

// Maps a file and touches every page of it, as a bare process that only maps the cache would.
double mapOnly(const fs::path& file) {
    return timed([&] {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const auto size = static_cast<std::size_t>(fs::file_size(file));
        auto* bytes = static_cast<const volatile char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
        unsigned sum = 0;
        for (std::size_t i = 0; i < size; i += 4096) sum += static_cast<unsigned char>(bytes[i]);
        ::munmap(const_cast<char*>(bytes), size);
        ::close(fd);
        if (sum == 1) std::printf(" ");
    });
}

int startup(const fs::path& dir, int runs) {
    const auto pages = pagesOf(dir);
    std::size_t bytes = 0;
    for (const auto& page : pages) bytes += fs::file_size(page);
    // What the viewer keeps between runs goes under the book's folder, removed before a first start.
    const auto cache = dir / "cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::vector<double> first, later, mapped, parser;
    std::size_t indexed = 0, folded = 0, kept = 0;
    for (int run = 0; run < runs; ++run) {
        parser.push_back(timed([&] {
            for (const auto& page : pages) {
                const auto text = qv::core::readTextFile(page.string());
                htmlDocPtr document =
                    htmlReadMemory(text->data(), static_cast<int>(text->size()), nullptr, "UTF-8",
                                   HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
                xmlFreeDoc(document);
            }
        }));
        fs::remove_all(cache);
        first.push_back(timedStart(dir, [&](const qv::help::QVHelpManager& manager) {
            indexed = manager.helpFiles().size();
            folded = manager.foldedTextSize();
        }));
        later.push_back(timedStart(dir));
        for (const auto& entry : fs::directory_iterator(cache / "qv-help")) {
            kept = fs::file_size(entry.path());
            mapped.push_back(mapOnly(entry.path()));
        }
    }
    std::printf("pages %zu, HTML %.1f MB, indexed %zu\n", pages.size(), bytes / 1e6, indexed);
    std::printf("libxml2 HTML parser alone (read + parse): median %.0f ms\n", median(parser));
    std::printf("QVHelpManager::init, first start (index, texts, folded copy, kept file written): median %.0f ms\n",
                median(first));
    std::printf("ratio %.2f; folded copy %.1f MB\n", median(first) / median(parser), folded / 1e6);
    std::printf("QVHelpManager::init, later start (book unchanged): median %.0f ms; mapping the kept file alone "
                "(%.1f MB): median %.1f ms; ratio %.1f\n",
                median(later), kept / 1e6, median(mapped), median(later) / median(mapped));
    return 0;
}

// The wall time of one run of a program (found on PATH unless named by its path), its output
// dropped; negative when it could not start or was killed.
double runProcess(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    const auto elapsed = milliseconds(Clock::now() - start);
    posix_spawn_file_actions_destroy(&actions);
    return ran ? elapsed : -1;
}

int later(const fs::path& dir, int runs, const fs::path& self) {
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    std::size_t pages = openBook(dir)->helpFiles().size();  // makes the kept file when it is missing
    fs::path kept;
    for (const auto& entry : fs::directory_iterator(dir / "cache/qv-help")) kept = entry.path();
    const auto mapper = (self.parent_path() / "qvhelp_map_only").string();
    std::vector<double> inProcess, mapped, process, mapProcess;
    for (int run = 0; run < runs; ++run) {
        inProcess.push_back(timedStart(dir, [&](const qv::help::QVHelpManager& manager) { pages = manager.helpFiles().size(); }));
        mapped.push_back(mapOnly(kept));
        process.push_back(runProcess({self.string(), "open", dir.string()}));
        mapProcess.push_back(runProcess({mapper, kept.string()}));
    }
    std::printf("pages %zu, kept file %.1f MB\n", pages, fs::file_size(kept) / 1e6);
    std::printf("later start in this process: median %.1f ms; mapping the kept file alone: median %.1f ms; ratio %.1f\n",
                median(inProcess), median(mapped), median(inProcess) / median(mapped));
    std::printf("a process making one later start: median %.1f ms; a bare process mapping the kept file "
                "(qvhelp_map_only): median %.1f ms; ratio %.1f\n",
                median(process), median(mapProcess), median(process) / median(mapProcess));
    return 0;
}

double runGrep(const std::string& term, const fs::path& texts) {
    return runProcess({"grep", "-F", "-i", "-l", "-r", term, texts.string()});
}

int search(const fs::path& dir, int runs, std::vector<std::string> terms) {
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    if (terms.empty()) terms = {"zanzibar", "disk usage summary", "RESUME", "storage", "absent-word"};
    const auto manager = openBook(dir);
    std::size_t textBytes = 0;
    const auto texts = dir / "texts";
    fs::remove_all(texts);
    fs::create_directories(texts);
    for (const auto& [path, entry] : manager->helpFiles()) {
        const auto& text = *entry->at("text").string();
        textBytes += text.size();
        write(texts / (fs::path(path).filename().string() + ".txt"), text);
    }
    std::printf("pages %zu, text %.1f MB, folded copy %.1f MB\n", manager->helpFiles().size(), textBytes / 1e6,
                manager->foldedTextSize() / 1e6);
    // The page faults and processor time (all threads) of our searches alone: a search that
    // brings texts back into memory, or does more work, shows apart from one that only waits
    // for the cores of a busy machine.
    const auto usage = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage;
    };
    const auto cpu = [](const rusage& usage) {
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    std::printf("%-22s %8s %12s %12s %7s %8s %9s\n", "term", "matches", "ours (ms)", "grep (ms)", "ratio", "faults",
                "cpu (ms)");
    std::vector<double> perTerm, ratios, cpuPerTerm;
    for (const auto& term : terms) {
        std::vector<double> ours, grep, busy;
        std::size_t matches = 0;
        long faulted = 0;
        for (int run = 0; run < runs; ++run) {
            const auto before = usage();
            ours.push_back(timed([&] { matches = manager->findMatches(term).size(); }));
            const auto after = usage();
            faulted += (after.ru_minflt + after.ru_majflt) - (before.ru_minflt + before.ru_majflt);
            busy.push_back(cpu(after) - cpu(before));
            grep.push_back(runGrep(term, texts));
        }
        std::printf("%-22s %8zu %12.2f %12.1f %7.0f %8ld %9.2f\n", term.c_str(), matches, median(ours), median(grep),
                    median(grep) / median(ours), faulted, median(busy));
        perTerm.push_back(median(ours));
        ratios.push_back(median(grep) / median(ours));
        cpuPerTerm.push_back(median(busy));
    }
    std::printf("over %zu terms: median %.2f ms, slowest %.2f ms; grep ratio median %.0f, lowest %.0f; "
                "processor time median %.2f ms, most %.2f ms\n",
                perTerm.size(), median(perTerm), *std::max_element(perTerm.begin(), perTerm.end()), median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), median(cpuPerTerm),
                *std::max_element(cpuPerTerm.begin(), cpuPerTerm.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc >= 4 && command == "generate") return generate(argv[2], std::stoi(argv[3]));
    if (argc >= 3 && command == "startup") return startup(argv[2], argc > 3 ? std::stoi(argv[3]) : 5);
    if (argc >= 3 && command == "search")
        return search(argv[2], argc > 3 ? std::stoi(argv[3]) : 21, std::vector<std::string>(argv + std::min(argc, 4), argv + argc));
    if (argc >= 5 && command == "import")
        return import(argv[2], std::stoi(argv[3]), std::vector<fs::path>(argv + 4, argv + argc));
    if (argc >= 3 && command == "memory") return memory(argv[2], argc > 3 && std::string(argv[3]) == "later");
    if (argc >= 3 && command == "later")
        return later(argv[2], argc > 3 ? std::stoi(argv[3]) : 11, fs::canonical("/proc/self/exe"));
    if (argc >= 3 && command == "open") {
        // The start is what is timed: the process ends once init has returned, without taking
        // the manager down (as an application's start-up would be followed by its work).
        ::setenv("XDG_CACHE_HOME", (fs::path(argv[2]) / "cache").c_str(), 1);
        const bool read = !openBook(argv[2])->helpFiles().empty();
        std::_Exit(read ? 0 : 1);
    }
    std::fprintf(stderr, "usage: qvhelp_bench generate DIR PAGES | import DIR PAGES SOURCE... | startup DIR [RUNS] | "
                         "search DIR [RUNS] [TERM...] | memory DIR [later] | later DIR [RUNS] | open DIR\n");
    return 2;
}
