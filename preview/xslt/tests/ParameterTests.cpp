/*
 * Checks how named string parameters reach a stylesheet. The first two tests call buildParams
 * directly, read the array back through filled() and release it with freeParams, covering quoting,
 * order and the array's bound. The last one runs a compiled stylesheet to show that the quoted
 * values arrive as the intended strings.
 */
#include <gtest/gtest.h>

#include "StylesheetFixture.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

// Stops at the closing null entry and copies each text, so the result stays valid after
// freeParams.
std::vector<std::string> filled(const XSLTParameterArray& params) {
    std::vector<std::string> texts;
    for (const char* entry : params) {
        if (entry == nullptr) break;
        texts.emplace_back(entry);
    }
    return texts;
}

TEST(XSLTParameterTest, PlainValuesBecomeStringLiteralsAndEmptyOnesAreLeftOut) {
    const struct {
        const char* value;
        const char* passed;  // null: not passed at all
    } cases[] = {
        {"true", "'true'"},
        {"", nullptr},
        {"'x", "'x"},  // begins with a quote: the caller's expression
        {"x'", "x'"},  // ends with one
        {"'DarkAqua'", "'DarkAqua'"},
        {"it's", "\"it's\""},  // an inner quote travels in a double-quoted literal
        {"a'b\"c", "'a'b\"c'"},
    };
    for (const auto& c : cases) {
        XSLTParameterArray params{};
        XSLTStylesheet::buildParams({{"p", c.value}}, params);
        const auto texts = filled(params);
        if (c.passed == nullptr) {
            EXPECT_TRUE(texts.empty()) << c.value;
        } else {
            // The name goes in as it is; quoting applies to the value alone.
            EXPECT_EQ(texts, (std::vector<std::string>{"p", c.passed})) << c.value;
        }
        XSLTStylesheet::freeParams(params);
        // Freed entries are set to null, which lets the same array be filled again, as the next
        // test does.
        EXPECT_EQ(params[0], nullptr);
    }
}

// The pairs follow the map's order, sorted by name, whatever order the caller wrote them in.
TEST(XSLTParameterTest, FillsPairsInOrderAndStopsAtTheArrayBound) {
    XSLTParameterArray params{};
    XSLTStylesheet::buildParams({{"appearance", "Aqua"}, {"language", "en"}, {"quicklook", "true"}}, params);
    EXPECT_EQ(filled(params),
              (std::vector<std::string>{"appearance", "'Aqua'", "language", "'en'", "quicklook", "'true'"}));
    EXPECT_EQ(params[6], nullptr);
    XSLTStylesheet::freeParams(params);

    XSLTParameters many;
    // Starting at 1000 gives every name four digits, so the 600 keys are distinct and sort in
    // numeric order.
    for (int i = 0; i < 600; ++i) many["p" + std::to_string(1000 + i)] = "v";
    XSLTStylesheet::buildParams(many, params);
    // A pair is written only while next + 2 is below 1024. The last one starts at slot 1020,
    // leaving next at 1022 for the null: 511 pairs, and the other 89 are dropped.
    EXPECT_EQ(filled(params).size(), 2u * 511);
    EXPECT_EQ(params[1022], nullptr);
    XSLTStylesheet::freeParams(params);
}

TEST(XSLTParameterTest, TheStylesheetReceivesTheValuesAsStrings) {
    qv::testsupport::TempDirectory folder;
    auto sheet = compileStylesheet(folder, R"xsl(<xsl:output method="text"/>
    <xsl:param name="a" select="'default'"/><xsl:param name="b" select="'default'"/>
    <xsl:param name="c" select="'default'"/><xsl:param name="d" select="'default'"/>
    <xsl:template match="/"><xsl:value-of select="concat($a, '|', $b, '|', $c, '|', $d)"/></xsl:template>)xsl");
    ASSERT_NE(sheet, nullptr);
    auto document = parse("<r/>");
    // 1+1 stays text; 'x' is an expression; the empty value leaves the default in place.
    auto out = sheet->transformedData(*document, {{"a", "1+1"}, {"b", "'x'"}, {"c", ""}, {"d", "it's"}});
    ASSERT_TRUE(out);
    // Evaluated as an expression, 1+1 would have printed 2. The text output method adds no XML
    // declaration, so the bytes can be compared whole.
    EXPECT_EQ(textOf(*out), "1+1|x|default|it's");
}

}  // namespace
}  // namespace qv::preview
