// The first reading of the book on several threads gives the same table and search text as one
// reader: a book of a few hundred varied pages (some unreadable, some named twice by the index)
// read with the process's threads on one core and on all of them.
#include <sched.h>

#include <set>

#include <qv/foundation/TextFolding.h>

#include "EntryFields.h"
#include "HelpFixture.h"

namespace qv::help::test {
namespace {

class FirstReadingTest : public HelpTest {
protected:
    // pages pages of varied text in several scripts; every 50th (from the 13th) missing, every
    // 40th named twice by the index.
    void writeCorpus(int pages) {
        std::string index;
        const char* words[] = {"Größe", "scanner", "ÉTÉ", "protocol", "ﬁle", "naïve", "x", "<b>bold</b>", "&amp;", "日本",
                               "Ærø", "straße", "İstanbul", "ǅemal", "Ωmega", "cañón", "résumé", "ﬀ", "ß", "Ⅻ"};
        for (int i = 0; i < pages; ++i) {
            const auto name = "p" + std::to_string(i) + ".html";
            std::string body = "<html><body><h1>Page " + std::to_string(i) + "</h1>";
            for (int j = 0; j <= i % 17; ++j)
                body += std::string("<p>") + words[(i * 7 + j * 3) % 20] + " " + std::to_string(j * i % 97) + "</p>";
            if (i % 50 != 13) writePage(name, body + "</body></html>");
            index += "Title: T" + std::to_string(i) + "\nDescr: D\n" + name + "\n\n";
            if (i % 40 == 0) index += "Title: again " + std::to_string(i) + "\nDescr: E\n" + name + "\n\n";
        }
        myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/files.txt", index);
    }
};

struct Reading {
    std::map<std::string, std::string> texts;  // path → title|description|text
    std::size_t foldedSize = 0;
    std::map<std::string, std::vector<std::string>> matches;  // term → matched paths
};

Reading readingOf(const std::shared_ptr<QVHelpManager>& manager, const std::vector<std::string>& terms) {
    Reading reading;
    for (const auto& [path, entry] : manager->helpFiles()) {
        std::string fields;
        for (const char* key : {"title", "description", "text", "url"}) fields += entryText(*entry, key) + "|";
        reading.texts[path] = fields;
    }
    reading.foldedSize = manager->foldedTextSize();
    for (const auto& term : terms)
        for (const auto& match : manager->findMatches(term)) reading.matches[term].push_back(entryText(*match, "path"));
    return reading;
}

TEST_F(FirstReadingTest, ManyThreadsReadWhatOneReads) {
    writeCorpus(300);
    const std::vector<std::string> terms = {"grosse", "größe", "ete", "page 1", "x 3", "bold", "&", "日", "naive", "fi"};

    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const auto alone = readingOf(makeManager(), terms);
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    // Read again, not taken from what the first reading kept.
    testsupport::removeTree(myDirectory / "cache");
    const auto together = readingOf(makeManager(), terms);

    EXPECT_EQ(alone.texts.size(), 294u);
    EXPECT_EQ(alone.texts, together.texts);
    EXPECT_EQ(alone.foldedSize, together.foldedSize);
    EXPECT_EQ(alone.matches, together.matches);
    EXPECT_EQ(together.texts.at(page("p40.html")).substr(0, 11), "again 40|E|");
    // The table's texts are those a single conversion of each page gives.
    for (const auto& [path, entry] : myManager->helpFiles())
        EXPECT_EQ(entryText(*entry, "text"), myManager->readSearchText(path).value_or("?")) << path;
}

// Every word of the corpus, its first one and two letters, its upper-case and accent-free forms,
// pairs of words, numbers, and terms found nowhere: the indexed search and the scan of every text
// agree on each.
TEST_F(FirstReadingTest, IndexedSearchFindsWhatTheScanFinds) {
    writeCorpus(700);
    const auto manager = makeManager();
    EXPECT_GT(manager->searchIndexSize(), 0u);
    EXPECT_LE(manager->searchIndexSize(), manager->foldedTextSize() / 4 + 4096);
    std::set<std::string> terms = {"a", "e", "é", "É", "ß", "ss", "ae", "日", "日本", "本x", "1", "12", "96", "x 1",
                                   "page 1", "page 69", "GRÖSSE", "grosse", "strasse", "istanbul", "dzemal", "omega",
                                   "canon", "resume", "ff", "fi", "xii", "zz", "zzz", "nothing here", "p", "pa", "pag",
                                   "\n", "e\n", "  ", " ", "4\ng", "<b>", "&", "&amp;", "bold 3", "t 1\npage"};
    for (const auto& [path, entry] : manager->helpFiles()) {
        const auto& text = entryText(*entry, "text");
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            const auto word = text.substr(start, end - start);
            if (!word.empty() && terms.size() < 600) {
                terms.insert(word);
                terms.insert(text.substr(start, std::min<std::size_t>(end + 4, text.size()) - start));
            }
            start = end + 1;
        }
    }
    ASSERT_GE(terms.size(), 300u);
    std::size_t found = 0;
    for (const auto& term : terms) {
        const auto indexed = manager->findMatches(term);
        EXPECT_EQ(indexed, manager->scanMatches(term)) << term;
        found += !indexed.empty();
    }
    EXPECT_GT(found, terms.size() / 2);
}

// A book large enough that the scan and the candidates' check are shared out among threads in
// runs of pages, read first and then again from the kept file (its folded texts and signatures
// used in place): every search finds exactly the pages whose folded text holds the folded term,
// in the table's order.
TEST_F(FirstReadingTest, ManyPagesSearchedInPartsAndFromTheKeptFileFindWhatEachPageHolds) {
    writeCorpus(2600);
    const std::vector<std::string> terms = {"a", "e", "é", "ß", "ss", "page 1", "page 2599", "grosse", "resume", "zz",
                                            "x 1", "日", "bold", "12", "ete", "0\npage", "omega"};
    const auto expected = [&](const std::shared_ptr<QVHelpManager>& manager, const std::string& term) {
        const auto folded = qv::foundation::foldedForSearch(term);
        std::vector<std::string> paths;
        for (const auto& [path, entry] : manager->helpFiles())
            if (qv::foundation::foldedForSearch(entryText(*entry, "text")).find(folded) != std::string::npos)
                paths.push_back(path);
        return paths;
    };
    const auto pathsOf = [](const std::vector<QVHelpFileEntry>& matches) {
        std::vector<std::string> paths;
        for (const auto& match : matches) paths.push_back(entryText(*match, "path"));
        return paths;
    };
    const auto first = makeManager();
    ASSERT_EQ(first->helpFiles().size(), 2548u);
    const auto later = makeManager();
    EXPECT_EQ(later->foldedTextSize(), first->foldedTextSize());
    std::size_t many = 0;
    for (const auto& term : terms) {
        const auto want = expected(first, term);
        many += want.size() > 1100;
        for (const auto& manager : {first, later}) {
            EXPECT_EQ(pathsOf(manager->findMatches(term)), want) << term;
            EXPECT_EQ(pathsOf(manager->scanMatches(term)), want) << term;
        }
    }
    EXPECT_GE(many, 3u);  // terms with candidates enough to be checked in several runs
}

}  // namespace
}  // namespace qv::help::test
