// The file index read into the file table: which blocks make entries, and with what.
#include "HelpFixture.h"

#include <qv/core/UTF8.h>

#include <map>

namespace qv::help::test {
namespace {

// Gives "(none)" for a missing key and for a value that is not a string, so a failed comparison
// shows readable text and an absent field differs from an empty one.
std::string field(const QVHelpFileEntry& entry, const std::string& key) {
    const auto found = entry->find(key);
    return found != entry->end() && found->second.string() ? *found->second.string() : "(none)";
}

// Each call of tableFor() writes a new file index, builds a manager from it and flattens the
// resulting table into strings, so that a whole table can be compared at once.
class FileIndexTest : public HelpTest {
protected:
    // The table as path (relative to the language folder) → "title|description".
    std::map<std::string, std::string> tableFor(std::string_view index) {
        // Overwrites the index of the call before; pages written earlier stay on disk, so one test
        // can run many indexes against the same pages.
        myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/files.txt", index);
        const auto manager = makeManager();
        std::map<std::string, std::string> table;
        for (const auto& [path, entry] : manager->helpFiles()) {
            // The path is stored twice, as the table's key and inside the entry, and the two must
            // agree.
            EXPECT_EQ(field(entry, "path"), path);
            // The extra 1 drops the slash after the folder: with "/x/en.lproj", 11 bytes long,
            // "/x/en.lproj/a.html" is cut at 12 and leaves "a.html".
            table[path.substr(myLanguageFolder.size() + 1)] = field(entry, "title") + "|" + field(entry, "description");
        }
        return table;
    }
};

// A block becomes an entry when it has a title, a description and an existing page, and an empty
// line ends it. A final line feed counts as such an end, because the text after it is an empty
// line; without one the last block is dropped.
TEST_F(FileIndexTest, BlocksMakeEntriesOnlyWhenCompleteAndEnded) {
    // The cases count on exactly these names: a.html and b.html are pages, folder is a directory,
    // and nothing.html must not exist.
    writePage("a.html", "<p>Alpha</p>");
    writePage("b.html", "<p>Beta</p>");
    myDirectory.makeDirectory("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/folder");
    using Table = std::map<std::string, std::string>;
    // The prefix includes one space, which explains two cases. " \tTitle:   A  \t" is trimmed to
    // "Title:   A", and taking off "Title: " leaves "  A" with two spaces; "Title:A" does not
    // match and gives no title. Trimming leaves carriage returns alone, so one stays in a title
    // and spoils a page name. In "#a.html" nothing stands before the fragment, so the line names
    // the language folder, which is no page.
    const struct {
        const char* name;
        std::string index;
        Table expected;
    } cases[] = {
        {"one block", "Title: A\nDescr: First\na.html\n\n", {{"a.html", "A|First"}}},
        {"lines in any order", "a.html\nDescr: First\nTitle: A\n\n", {{"a.html", "A|First"}}},
        {"no final line feed", "Title: A\nDescr: First\na.html", {}},
        {"a final line feed ends the block", "Title: A\nDescr: First\na.html\n", {{"a.html", "A|First"}}},
        {"fragment dropped", "Title: A\nDescr: First\na.html#part\n\n", {{"a.html", "A|First"}}},
        {"spaces trimmed outside, kept after the prefix",
         " \tTitle:   A  \t\nDescr: First\na.html\n\n",
         {{"a.html", "  A|First"}}},
        {"no space after the colon", "Title:A\nDescr: First\na.html\n\n", {}},
        {"carriage return on the page line", "Title: A\nDescr: First\na.html\r\n\n", {}},
        {"carriage return stays in the title", "Title: A\r\nDescr: First\na.html\n\n", {{"a.html", "A\r|First"}}},
        {"a folder is no page", "Title: A\nDescr: First\nfolder\n\n", {}},
        {"a missing page is ignored", "Title: A\nDescr: First\nnothing.html\n\n", {}},
        {"a line starting with # names the folder", "Title: A\nDescr: First\n#a.html\n\n", {}},
        {"the second block for a page wins",
         "Title: A\nDescr: First\na.html\n\nTitle: A2\nDescr: Second\na.html\n\n",
         {{"a.html", "A2|Second"}}},
        {"an empty line without a page carries the title on",
         "Title: A\n\nDescr: First\na.html\n\n",
         {{"a.html", "A|First"}}},
        {"a second page line replaces the first",
         "Title: A\nDescr: First\na.html\nb.html\n\n",
         {{"b.html", "A|First"}}},
        // A line that names no page is no page line: the page named before it stays.
        {"a missing page after a page leaves it", "Title: A\nDescr: First\na.html\nnothing.html\n\n",
         {{"a.html", "A|First"}}},
        {"a folder after a page leaves it", "Title: A\nDescr: First\na.html\nfolder\n\n", {{"a.html", "A|First"}}},
        {"a block without a description is dropped",
         "Title: A\na.html\n\nTitle: B\nDescr: Second\nb.html\n\n",
         {{"b.html", "B|Second"}}},
        {"markup stays", "Title: <em>A</em>\nDescr: a &amp; b\na.html\n\n", {{"a.html", "<em>A</em>|a &amp; b"}}},
        {"a line of spaces is not empty", "Title: A\nDescr: First\na.html\n  ", {}},
        {"text that is not UTF-8 has no lines",
         "Title: A\nDescr: First\na.html\n\nTitle: B\xFF\nDescr: Second\nb.html\n\n",
         {}},
        {"nor has a truncated sequence", "Title: A\nDescr: First\na.html\n\n\xE2\x80", {}},
        {"UTF-8 titles stay", "Title: Größe\nDescr: First\na.html\n\n", {{"a.html", "Größe|First"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(tableFor(c.index), c.expected) << c.name;
}

// The page holds one example of each rule for visible text: the head's title, the style and the
// script are left out, the entity is decoded, a line break with spaces becomes one space, and
// headings, paragraphs and br start new lines.
TEST_F(FileIndexTest, EntryCarriesFileURLAndVisibleText) {
    writePage("a b.html", "<html><head><title>T</title><style>p{}</style></head><body><h1>Big</h1><p>Alpha "
                          "&amp;\n  beta</p><script>var hidden = 1;</script><p>Gamma<br>Delta</p></body></html>");
    tableFor("Title: A\nDescr: D\na b.html\n\n");
    ASSERT_EQ(myManager->helpFiles().size(), 1u);
    const auto& entry = myManager->helpFiles().begin()->second;
    EXPECT_EQ(field(entry, "url"), fileURL("a b.html").absoluteString());
    // The space in the file name is there for this check: it must arrive percent-encoded in the
    // URL, while the path keeps it as it is.
    EXPECT_NE(field(entry, "url").find("a%20b.html"), std::string::npos);
    EXPECT_EQ(field(entry, "text"), "Big\nAlpha & beta\nGamma\nDelta");
    // The five fields are path, title, description, url and text; a new field in the entry means a
    // new number here.
    EXPECT_EQ(entry->size(), 5u);
}

// The first body has bytes that never occur in UTF-8 and a lead byte without its continuation; the
// second has an encoded surrogate and a lead byte beyond the four-byte forms. Text passed on
// unchanged would fail the check.
TEST_F(FileIndexTest, PageTextIsWellFormedWhateverThePageHolds) {
    // The parser decodes what it can (here it falls back to Latin-1 after the bad bytes) and
    // passes the rest through; what reaches the table is UTF-8 either way.
    for (const std::string body : {"<p>The scanner&\xFF\xFFrsquo;s caf\xC3</p>", "<pre>\xED\xA0\x80 \xF8</pre>"}) {
        writePage("a.html", body);
        tableFor("Title: A\nDescr: D\na.html\n\n");
        ASSERT_EQ(myManager->helpFiles().size(), 1u);
        const auto text = field(myManager->helpFiles().begin()->second, "text");
        EXPECT_TRUE(qv::core::isValidUTF8(text)) << text;
        // Needed beside the check above, since an empty string is valid UTF-8 too.
        EXPECT_FALSE(text.empty());
    }
}

// The page that exists gets its entry, while reading the text of a missing one gives no value at
// all, which differs from a page with empty text.
TEST_F(FileIndexTest, UnreadablePagesAreLeftOut) {
    writePage("a.html", "<p>Alpha</p>");
    const auto table = tableFor("Title: A\nDescr: D\na.html\n\n");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_FALSE(myManager->readSearchText(page("missing.html")).has_value());
}

}  // namespace
}  // namespace qv::help::test
