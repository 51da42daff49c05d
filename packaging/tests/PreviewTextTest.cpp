// The text a summary card draws from a preview page: blocks in reading order with their
// elements, whitespace collapsed, inline elements parting words, references decoded, and nothing
// of the head, style sheets, scripts or pictures.
#include <gtest/gtest.h>

#include "PreviewText.h"

namespace qv::thumbnailer {
namespace {

TEST(PreviewTextTest, BlocksFollowTheReadingOrder) {
    const std::string page =
        "<!DOCTYPE html><html><head><title>Head title</title><style>h1 { color: red }</style></head>"
        "<body><header><svg><text>mark</text></svg><h1>Disk  almost\n full</h1>"
        "<p class=\"subtitle\"><span>kestrel</span><span>Notebook</span></p>"
        "<div class=\"status\"><span><strong>1</strong> critical</span><span>2 warnings</span></div></header>"
        "<script>document.write('no')</script>"
        "<section><h2>Problems</h2><ul><li>Trash &amp; downloads &lt;36 GB&gt; &#8212; &quot;old&quot;</li></ul>"
        "<table><tr><th>Name</th></tr><tr><td>Mail</td><td>2.1</td></tr></table></section></body></html>";
    const std::vector<TextBlock> expected = {
        {"h1", "Disk almost full"},
        {"p", "kestrel Notebook"},
        {"div", "1 critical 2 warnings"},
        {"h2", "Problems"},
        {"li", "Trash & downloads <36 GB> \u2014 \"old\""},
        {"th", "Name"},
        {"tr", "Mail 2.1"},
    };
    EXPECT_EQ(previewTextBlocks(page, 100), expected);
}

TEST(PreviewTextTest, StopsAtTheBlocksAsked) {
    const auto blocks = previewTextBlocks("<body><p>one</p><p>two</p><p>three</p></body>", 2);
    EXPECT_EQ(blocks, (std::vector<TextBlock>{{"p", "one"}, {"p", "two"}}));
}

TEST(PreviewTextTest, MalformedMarkupGivesWhatIsRecovered) {
    EXPECT_EQ(previewTextBlocks("<p>open <b>bold<p>next", 10),
              (std::vector<TextBlock>{{"p", "open bold"}, {"p", "next"}}));
    EXPECT_TRUE(previewTextBlocks("", 10).empty());
}

}  // namespace
}  // namespace qv::thumbnailer
