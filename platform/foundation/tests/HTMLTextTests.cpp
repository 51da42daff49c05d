// The visible text of HTML pages under the two kinds of layout our callers use: a reading text
// (help search: line breaks kept, cells parted) and a card of blocks (the thumbnailer: inline
// pieces parted, a limited number of blocks). Each case says why its row is there.
#include "qv/foundation/HTMLText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qv::foundation {
namespace {

constexpr std::array<std::string_view, 5> kReadingBlocks = {"p", "div", "li", "pre", "body"};
constexpr std::array<std::string_view, 2> kCells = {"td", "th"};
// With keepsLines set, br ends a line and pre keeps its white space, which the br and pre rows
// below rely on.
constexpr HTMLTextLayout kReading{.blockElements = kReadingBlocks, .wordBreakElements = kCells, .keepsLines = true};

constexpr std::array<std::string_view, 5> kCardBlocks = {"h1", "p", "li", "tr", "div"};
// Here keepsLines is not set and pre is no block, so text in a pre falls to whatever block
// surrounds it, or to the body. Cells need no entry of their own: as inline elements, their ends
// already part words.
constexpr HTMLTextLayout kCard{.blockElements = kCardBlocks, .wordBreakElements = {}, .inlineElementsPartWords = true};

using Blocks = std::vector<std::pair<std::string, std::string>>;

// Pairs each block's element name with the text textOf() finds for it, so one comparison checks
// the names, the order and each block's place in the whole text.
Blocks blocksOf(const HTMLText& text) {
    Blocks blocks;
    for (const auto& block : text.blocks) blocks.emplace_back(block.element, text.textOf(block));
    return blocks;
}

// The comparison is exact, so a stray space or line break at either end fails a row. In the
// Latin-1 row the same two bytes C3 A9 are read twice: before the FF as one character, after it as
// two. When adding rows with byte escapes, end the literal after the escape if a hex digit
// follows, as the U+FFFD row does: "\xFFb" would be read as one escape.
TEST(HTMLText, ReadingTextOfPages) {
    struct Case {
        const char* why;
        std::string html;
        std::string text;
    } const cases[] = {
        {"white space collapses; none at either end", "<p>  Disk \n\t usage  </p>", "Disk usage"},
        {"blocks are parted by one line break however many end between them",
         "<div><p>one</p></div><div><div><p>two</p></div></div>", "one\ntwo"},
        {"inline elements join what they touch, as a browser shows it", "<p>kes<b>trel</b> <i>note</i>book</p>",
         "kestrel notebook"},
        {"every hidden element gives nothing, a title in the body too",
         "<html><head><title>Head</title><style>p{}</style><script>x()</script></head><body>"
         "<title>t</title><template><p>tpl</p></template><noscript>ns</noscript>"
         "<svg><title>tip</title><text>label</text></svg><p>shown</p></body></html>",
         "shown"},
        {"blocks inside hidden elements part nothing", "<p>one<noscript><p>x</p></noscript>two</p>", "onetwo"},
        {"br ends a line, at the start too", "<br>a<br>b <br> c", "\na\nb \n c"},
        {"pre keeps its white space", "<p>a</p><pre>  x\n    y</pre><p>b</p>", "a\n  x\n    y\nb"},
        {"cells are parted by a space, rows by a line", "<table><tr><td>Mail</td><td>2.1</td></tr></table>",
         "Mail 2.1"},
        {"references are decoded once", "<p>&amp;lt; &lt;b&gt; &#8212; &eacute;</p>", "&lt; <b> \u2014 \u00e9"},
        {"a page without a character set is UTF-8", "<p>r\xC3\xA9sum\xC3\xA9</p>", "r\u00e9sum\u00e9"},
        {"a declared character set is honoured",
         "<html><head><meta charset=\"iso-8859-1\"></head><body><p>r\xE9sum\xE9</p></body></html>", "r\u00e9sum\u00e9"},
        {"from the first byte that is no UTF-8 on, the parser reads Latin-1", "<p>caf\xC3\xA9 \xFF \xC3\xA9</p>",
         "caf\u00e9 \u00ff \u00c3\u00a9"},
        {"a byte the parser passes through undecoded becomes U+FFFD",
         "<p>a&\xFF"
         "b</p>",
         "a&\uFFFD"
         "b"},
        {"malformed markup gives what the parser recovers", "<p>open <b>bold<p>next", "open bold\nnext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto text = visibleTextOfHTML(c.html, kReading);
        // Stops the whole test, not just this row, because the next line dereferences the result.
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, c.text);
    }
    // The parser does not start on no bytes at all.
    EXPECT_FALSE(visibleTextOfHTML("", kReading));
}

// One element can give several blocks: in the first row the p interrupts the div, whose text
// before and after it becomes two blocks, both named "div". In the row of spans, the end of strong
// and the space after it still make a single space. The last row shows the exception for hidden
// elements, whose ends do not part words, so "a", "b" and "c" join.
TEST(HTMLText, CardBlocksOfPages) {
    struct Case {
        const char* why;
        std::string html;
        Blocks blocks;
    } const cases[] = {
        {"each block is named by the innermost block element around its text",
         "<div>status <p>first</p> after</div><li>item</li>",
         {{"div", "status"}, {"p", "first"}, {"div", "after"}, {"li", "item"}}},
        {"text outside every block is the body's", "<body>loose <b>words</b></body>", {{"body", "loose words"}}},
        {"the ends of inline elements part words",
         "<div><span><strong>1</strong> critical</span><span>2 warnings</span></div>",
         {{"div", "1 critical 2 warnings"}}},
        {"br and pre are plain elements: no line inside a block",
         "<p>a<br>b</p><pre>x\n  y</pre>",
         {{"p", "a b"}, {"body", "x y"}}},
        {"a table row is one block, its cells parted",
         "<table><tr><td>Mail</td><td>2.1</td></tr><tr><td>Trash</td></tr></table>",
         {{"tr", "Mail 2.1"}, {"tr", "Trash"}}},
        {"blocks without text are left out", "<p> </p><div><p></p></div><h1>Title</h1>", {{"h1", "Title"}}},
        {"hidden elements give nothing and part nothing",
         "<p>a<script>no</script>b<svg><text>mark</text></svg>c</p>",
         {{"p", "abc"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto text = visibleTextOfHTML(c.html, kCard);
        ASSERT_TRUE(text);
        EXPECT_EQ(blocksOf(*text), c.blocks);
    }
}

TEST(HTMLText, ReadingStopsAtTheBlocksAsked) {
    HTMLTextLayout layout = kCard;
    // Far below the 1000 paragraphs of the page, so the limit and not the end of the page decides
    // the result.
    layout.maximumBlocks = 2;
    std::string html;
    for (int i = 0; i < 1000; ++i) html += "<p>block " + std::to_string(i) + "</p>";
    const auto text = visibleTextOfHTML(html, layout);
    ASSERT_TRUE(text);
    EXPECT_EQ(blocksOf(*text), (Blocks{{"p", "block 0"}, {"p", "block 1"}}));
    // The whole text ends with the last block allowed, too: one line break between the two blocks
    // and none after them.
    EXPECT_EQ(text->text, "block 0\nblock 1");

    // Zero means no blocks, not no limit. The result is still present, with empty text, unlike
    // that of an empty page, which is none.
    layout.maximumBlocks = 0;
    const auto none = visibleTextOfHTML(html, layout);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->blocks.empty());
    EXPECT_EQ(none->text, "");
}

TEST(HTMLText, BlocksKeepTheirTextWhereUndecodableBytesAreReplaced) {
    // The parser lets one byte of the "&\xE9" through undecoded, then reads on as Latin-1. The
    // replacement is longer than the byte it replaces, so every later block moves.
    const auto text = visibleTextOfHTML("<p>one &\xE9</p><p>two</p><p>three \xE9</p>", kCard);
    ASSERT_TRUE(text);
    // The one byte E9 becomes the three bytes of U+FFFD, so "two" starts at byte 9 of the text
    // instead of byte 7. Were the blocks not moved along by those 2 bytes, textOf() would cut the
    // second and third in the wrong places. The last E9 is read as Latin-1 and comes out as a
    // proper letter.
    EXPECT_EQ(blocksOf(*text), (Blocks{{"p", "one &\uFFFD"}, {"p", "two"}, {"p", "three \u00e9"}}));
    EXPECT_EQ(text->text, "one &\uFFFD\ntwo\nthree \u00e9");
}

TEST(HTMLText, ManyThreadsReadWhatOneReads) {
    // Called while this is the only thread, before the first read.
    prepareHTMLText();
    std::string html = "<html><head><title>t</title></head><body>";
    for (int i = 0; i < 200; ++i) html += "<p>para <b>" + std::to_string(i) + "</b> r\xC3\xA9sum\xC3\xA9</p>";
    html += "</body></html>";
    // Read on one thread before the others start, as the measure for all of them.
    const auto expected = visibleTextOfHTML(html, kReading);
    ASSERT_TRUE(expected);
    // Sized before the threads start and never grown: each thread holds a reference to its own
    // string, which a reallocation would leave dangling.
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (auto& text : seen) {
        threads.emplace_back([&] {
            // A failed read turns into empty text, which cannot equal the expected text and so
            // fails the test. Each round overwrites the one before, so the comparison sees the
            // last.
            for (int round = 0; round < 20; ++round) text = visibleTextOfHTML(html, kReading).value_or(HTMLText{}).text;
        });
    }
    // The strings may be read only after the join, as the threads write them without a lock.
    for (auto& thread : threads) thread.join();
    for (const auto& text : seen) EXPECT_EQ(text, expected->text);
}

}  // namespace
}  // namespace qv::foundation
