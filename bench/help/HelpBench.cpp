// The help viewer's two costs against their peers.
//   qvhelp_bench generate DIR PAGES   an application bundle DIR/App with a help book of PAGES
//                                     generated pages (about 5 KB of HTML each)
//   qvhelp_bench startup DIR [RUNS]   the manager reading the book (file index, every page's
//                                     text, the folded copy) against libxml2's HTML parser alone
//                                     reading and parsing the same pages; medians and the ratio
//   qvhelp_bench search DIR [RUNS]    findMatches per term against one grep -F -i -l -r over the
//                                     same texts written out as files; medians and the ratio
#include <QVHelp/QVHelpManager.h>

#include <libxml/HTMLparser.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <qv/core/Bundle.h>
#include <qv/core/FileIO.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

int generate(const fs::path& dir, int pages) {
    const auto app = dir / "App";
    // The application's plist names the help book's folder, and the book's own plist below names
    // its file list and its anchor table. These names must match the paths written further down.
    write(app / "Contents/Info.plist", "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>Bench</string>"
                                       "<key>CFBundleHelpBookFolder</key><string>Bench.help</string></dict></plist>");
    const auto book = app / "Contents/Resources/Bench.help";
    write(book / "Contents/Info.plist",
          "<plist version=\"1.0\"><dict><key>QVHelpHelpFiles</key><string>files.txt</string>"
          "<key>QVHelpHelpIndex</key><string>anchors.plist</string></dict></plist>");
    const auto folder = book / "Contents/Resources/en.lproj";
    // A fixed seed gives the same pages on each run with the same standard library, so that
    // timings can be compared. The distribution's mapping is left to the library, so another one
    // may choose other words.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::size_t> word(0, vocabulary.size() - 1);
    std::string index;
    for (int i = 0; i < pages; ++i) {
        std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Page " + std::to_string(i) +
                           "</title><style>p { margin: 0 }</style><script>function f() { return 1; }</script>"
                           "</head><body><h1>Page " +
                           std::to_string(i) + "</h1>\n";
        // The length is in bytes and includes the head. It is tested before each paragraph, so a
        // page ends at most one paragraph and the closing tags past 4900.
        while (html.size() < 4900) {
            html += "<p>";
            for (int w = 0; w < 14; ++w) {
                if (w) html += ' ';
                html += vocabulary[word(random)];
            }
            // A rare word on one page in a hundred, a phrase on one in ten.
            if (i % 100 == 7) html += " zanzibar";
            // Both markers go into every paragraph of their pages. Of 1000 pages, 10 get the word
            // (7, 107, ...) and 100 the phrase (3, 13, ...), and none gets both. The vocabulary
            // also holds Disk, Usage and Summary, so a chance run of the three can add a match for
            // the phrase when case is ignored.
            if (i % 10 == 3) html += " <b>disk usage summary</b>";
            html += ".</p>\n";
        }
        html += "</body></html>\n";
        const auto name = "page" + std::to_string(i) + ".html";
        write(folder / name, html);
        // One record for each page: title, description, file name, then a blank line that ends it.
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

std::vector<fs::path> pagesOf(const fs::path& dir) {
    std::vector<fs::path> pages;
    for (const auto& entry :
         fs::directory_iterator(dir / "App/Contents/Resources/Bench.help/Contents/Resources/en.lproj"))
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    return pages;
}

int startup(const fs::path& dir, int runs) {
    const auto pages = pagesOf(dir);
    std::size_t bytes = 0;
    for (const auto& page : pages) bytes += fs::file_size(page);
    std::vector<double> ours, parser;
    std::size_t indexed = 0, folded = 0;
    for (int run = 0; run < runs; ++run) {
        // The two sides take turns within each run, so a change in the machine's load touches
        // both. The parser goes first and may meet a cold file cache; the median keeps one slow
        // first run from deciding the result.
        parser.push_back(timed([&] {
            for (const auto& page : pages) {
                const auto text = qv::core::readTextFile(page.string());
                // Errors and warnings are silenced so that printing messages is not part of the
                // time, and NONET keeps the parser off the network.
                htmlDocPtr document =
                    htmlReadMemory(text->data(), static_cast<int>(text->size()), nullptr, "UTF-8",
                                   HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
                xmlFreeDoc(document);
            }
        }));
        // The manager is destroyed inside the timed work, so its release counts, just as freeing
        // the document does on the parser's side. The two sizes are kept outside for the printout.
        ours.push_back(timed([&] {
            const auto manager = openBook(dir);
            indexed = manager->helpFiles().size();
            folded = manager->foldedTextSize();
        }));
    }
    std::printf("pages %zu, HTML %.1f MB, indexed %zu\n", pages.size(), bytes / 1e6, indexed);
    std::printf("libxml2 HTML parser alone (read + parse): median %.0f ms\n", median(parser));
    std::printf("QVHelpManager::init (index, texts, folded copy): median %.0f ms\n", median(ours));
    // Above 1 the manager is slower than the parser alone: 300 ms against 200 ms prints 1.50. The
    // search table divides the other way round.
    std::printf("ratio %.2f; folded copy %.1f MB\n", median(ours) / median(parser), folded / 1e6);
    return 0;
}

double runGrep(const std::string& term, const fs::path& texts) {
    // -F takes the term as plain text, -i ignores case, -r walks the folder, and -l prints only
    // file names, so grep can leave a file at its first match.
    std::vector<std::string> arguments = {"grep", "-F", "-i", "-l", "-r", term, texts.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must stay alive and
    // unchanged until the spawn. The null pointer added after the loop ends the list, as the exec
    // family requires.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends grep's standard output to /dev/null, so the file names do not end up in the result
    // table.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waiting for the exit puts the process start, the search and the end into the measured time.
    // The status is not looked at, since grep also exits with 1 when nothing matches, as for
    // absent-word.
    waitpid(pid, &status, 0);
    const auto elapsed = milliseconds(Clock::now() - start);
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

int search(const fs::path& dir, int runs) {
    const auto manager = openBook(dir);
    std::size_t textBytes = 0;
    const auto texts = dir / "texts";
    // Clears the texts of an earlier run, so that grep does not search pages the book no longer
    // has.
    fs::remove_all(texts);
    fs::create_directories(texts);
    for (const auto& [path, entry] : manager->helpFiles()) {
        const auto& text = *entry->at("text").string();
        textBytes += text.size();
        // grep gets the text the manager extracted, not the HTML, so both sides search the same
        // words. Only the file name is kept (page0.html becomes page0.html.txt), which works
        // because the generated pages share one folder and have distinct names.
        write(texts / (fs::path(path).filename().string() + ".txt"), text);
    }
    std::printf("pages %zu, text %.1f MB, folded copy %.1f MB\n", manager->helpFiles().size(), textBytes / 1e6,
                manager->foldedTextSize() / 1e6);
    std::printf("%-22s %8s %12s %12s %7s\n", "term", "matches", "ours (ms)", "grep (ms)", "ratio");
    // From a rare word and a phrase to a word found on nearly every page and one found on none,
    // which forces a full pass. RESUME can meet the accented spelling in the vocabulary only where
    // accents are folded; grep -i folds case alone.
    for (const std::string term : {"zanzibar", "disk usage summary", "RESUME", "storage", "absent-word"}) {
        std::vector<double> ours, grep;
        std::size_t matches = 0;
        for (int run = 0; run < runs; ++run) {
            // Each run gives the same count, so keeping the last one is enough.
            ours.push_back(timed([&] { matches = manager->findMatches(term).size(); }));
            grep.push_back(runGrep(term, texts));
        }
        // Here grep's time is divided by the manager's, so a larger ratio means a faster manager:
        // 10 ms against 0.5 ms prints 20.
        std::printf("%-22s %8zu %12.2f %12.1f %7.0f\n", term.c_str(), matches, median(ours), median(grep),
                    median(grep) / median(ours));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc >= 4 && command == "generate") return generate(argv[2], std::stoi(argv[3]));
    // The default run counts, 5 here and 21 for search, are odd, so the median is a time that was
    // really measured with as many below it as above. Startup gets fewer because each of its runs
    // reads the whole book twice.
    if (argc >= 3 && command == "startup") return startup(argv[2], argc > 3 ? std::stoi(argv[3]) : 5);
    if (argc >= 3 && command == "search") return search(argv[2], argc > 3 ? std::stoi(argv[3]) : 21);
    // Reached for an unknown command and also for a known one with too few arguments, since each
    // test above checks both.
    std::fprintf(stderr, "usage: qvhelp_bench generate DIR PAGES | startup DIR [RUNS] | search DIR [RUNS]\n");
    return 2;
}
