/*
 * Checks the string helpers mostly through tables of input and expected output, run by
 * expectTransform for functions that map one string to another. Comparisons, line counts and UUIDs
 * have other signatures and are checked directly. Many rows hold empty, one-character or non-ASCII
 * text, where byte-wise handling would give a different answer.
 */
#include <QVKit/QVString.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qv::kit;

namespace {

struct TransformCase {
    const char* input;
    const char* expected;
};

// Takes a std::function so that any helper callable with one string fits, and names the input in
// each failure, since all rows share one EXPECT line.
void expectTransform(const std::function<std::string(const std::string&)>& transform,
                     std::initializer_list<TransformCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\"");
        EXPECT_EQ(transform(c.input), c.expected);
    }
}

}  // namespace

TEST(Strings, RemovingQuotes) {
    // Quotes are removed only as a matching pair around the text. A single quote character can't
    // be both ends and stays, as does a pair of different quotes; a quote inside the text is left
    // alone.
    expectTransform(stringByRemovingQuotes, {
                                                {"\"abc\"", "abc"},
                                                {"\"\"", ""},
                                                {"\"", "\""},
                                                {"'abc'", "abc"},
                                                {"\"abc'", "\"abc'"},
                                                {"abc", "abc"},
                                                {"\"a\"b\"", "a\"b"},
                                                {"", ""},
                                                {"'", "'"},
                                                {"\"abc", "\"abc"},
                                            });
}

TEST(Strings, PathShapes) {
    // All trailing separators go, so "a//" gives "a" and "//" gives nothing; only a lone "/" is
    // kept as the root.
    expectTransform(stringByDeletingLastPathSeparator,
                    {{"/", "/"}, {"a//", "a"}, {"//", ""}, {"/a/b/", "/a/b"}, {"a", "a"}, {"", ""}});
    // A separator is added only where none ends the text, which turns the empty string into "/".
    expectTransform(stringByCreatingDirectoryPath, {{"a", "a/"}, {"a/", "a/"}, {"", "/"}, {"/", "/"}});
    // Just one leading separator is dropped, so "//a" still starts with one.
    expectTransform(stringByCreatingRelativePath, {{"/a/b", "a/b"}, {"a/b", "a/b"}, {"//a", "/a"}, {"", ""}});
    // Trailing separators are passed over before the last component is removed: "a/b//" is treated
    // as "a/b" and gives "a". The root is its own parent, and a single relative name has an empty
    // one.
    expectTransform(stringByCreatingParentPath, {
                                                    {"/a/b/c", "/a/b"},
                                                    {"/a/b/", "/a"},
                                                    {"/a", "/"},
                                                    {"/", "/"},
                                                    {"a", ""},
                                                    {"a/b//", "a"},
                                                    {"a//b", "a"},
                                                });
    expectTransform(lastPathComponent, {{"/a/b.c", "b.c"}, {"/a/b/", "b"}, {"a", "a"}, {"/", "/"}, {"", ""}});
    // The extension is taken from the last component, after trailing separators are ignored:
    // "dir/file.txt/" gives "txt", while the dot in "dir.d/file" belongs to the directory. A final
    // dot with nothing after it gives no extension.
    expectTransform(pathExtension, {{"/x/style.css", "css"},
                                    {"a.tar.gz", "gz"},
                                    {"README", ""},
                                    {"dir.d/file", ""},
                                    {"dir/file.txt/", "txt"},
                                    {"name.", ""}});
}

TEST(Strings, SentenceCaseAndTrimmingAreUnicode) {
    // The first character is raised and the rest lowered by Unicode rules, which can change the
    // length: "ß" becomes "SS", so "ßAB" gives "SSab".
    expectTransform(stringByCreatingSentenceCaseString, {
                                                            {"hELLO wORLD", "Hello world"},
                                                            {"", ""},
                                                            {"x", "X"},
                                                            {"éCOLE", "École"},
                                                            {"ßAB", "SSab"},
                                                        });
    // Unicode spaces and line separators are trimmed like ASCII ones, but spaces between words
    // stay.
    expectTransform(trimmed, {
                                 {"  a b \n", "a b"},
                                 {"\t\r\n", ""},
                                 {"\u00A0\u2003x\u3000\u2028", "x"},
                                 {"x", "x"},
                                 {"", ""},
                             });
}

// A terminator ends a line and does not open another, so "a\n" is one line. "\r\n" counts as one
// terminator but "\n\r" as two: "a\n\r" has the line "a" and an empty one.
TEST(Strings, LineCount) {
    const struct {
        const char* text;
        std::size_t lines;
    } cases[] = {
        {"", 0},           {"a", 1},     {"a\n", 1},
        {"a\nb", 2},       {"a\n\n", 2}, {"\n", 1},
        {"a\r\nb\r\n", 2}, {"a\rb", 2},  {"a\u2028b\u2029c\u0085d", 4},
        {"\r\n\r\n", 2},   {"a\n\r", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(lineCount(c.text), c.lines);
    }
}

TEST(Strings, Comparisons) {
    EXPECT_TRUE(isSameAsString("Hello", std::string("hELLO")));
    // Needs full case folding, where "ß" matches "SS"; comparing character by character would fail
    // on the lengths.
    EXPECT_TRUE(isSameAsString("Straße", std::string("STRASSE")));
    EXPECT_TRUE(isSameAsString("ÉCOLE", std::string("école")));
    EXPECT_TRUE(isSameAsString("\u00C9cole", std::string("e\u0301COLE")));  // composed and decomposed
    EXPECT_FALSE(isSameAsString("ecole", std::string("\u00E9cole")));
    EXPECT_FALSE(isSameAsString("Hello", std::string("Hallo")));
    // A missing string differs even from an empty one.
    EXPECT_FALSE(isSameAsString("", std::nullopt));

    EXPECT_TRUE(isLessThanString("a", std::string("b")));
    EXPECT_TRUE(isLessThanString("B", std::string("a")));  // case-sensitive: upper case first
    EXPECT_FALSE(isLessThanString("a", std::string("")));
    // A missing string sorts before any text, so "a" is not less than it but is greater.
    EXPECT_FALSE(isLessThanString("a", std::nullopt));
    EXPECT_TRUE(isGreaterThanString("b", std::string("a")));
    EXPECT_TRUE(isGreaterThanString("a", std::string("")));
    EXPECT_TRUE(isGreaterThanString("a", std::nullopt));
    EXPECT_FALSE(isGreaterThanString("a", std::string("a")));
    // UTF-16 order: U+FF5E sorts after U+1F600 there, though its UTF-8 bytes sort first.
    EXPECT_TRUE(isLessThanString("\U0001F600", std::string("\uFF5E")));

    // The match may cross a space, and unlike isSameAsString it minds the case.
    EXPECT_TRUE(containsSubString("disk full", std::string("k f")));
    EXPECT_FALSE(containsSubString("disk full", std::string("K F")));
    EXPECT_FALSE(containsSubString("disk full", std::nullopt));
}

TEST(Strings, UUIDsAreFreshAndInTheStandardForm) {
    const auto first = UUID();
    const auto second = UUID();
    // Both are dereferenced below, so an empty result must stop the test here.
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    ASSERT_EQ(first->size(), 36u);
    // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 13, 18 and 23.
    for (std::size_t index : {8u, 13u, 18u, 23u}) EXPECT_EQ((*first)[index], '-');
}
