/*
 * Checks what compiled stylesheets give for good input, for input that did not parse and when a
 * resource budget runs out. The tests compile through the fixture into a temporary folder of their
 * own, then compare transform, which gives a document, with transformedData, which gives
 * serialised bytes. An empty buffer counts as a valid result there, while a missing value or a
 * null pointer means failure.
 */
#include <gtest/gtest.h>

#include "StylesheetFixture.h"
#include "xml/ResourceBudget.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

TEST(XSLTStylesheetTest, OnlyFilesThatCompileMakeStylesheets) {
    qv::testsupport::TempDirectory folder;
    EXPECT_EQ(XSLTStylesheet::initWithContentsOfURL(folder / "missing.xsl"), nullptr);
    EXPECT_EQ(compileStylesheet(folder, "<xsl:template match=\"/\"><xsl:bogus/></xsl:template"), nullptr);
    // The xsl prefix is bound to no namespace here, so the element only looks like a stylesheet.
    EXPECT_EQ(XSLTStylesheet::initWithData(bytesOf("<xsl:stylesheet/>")), nullptr);
    auto sheet = compileStylesheet(folder, "<xsl:template match=\"/\"><done/></xsl:template>");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->xslStylesheet(), nullptr);
    EXPECT_EQ(sheet->xmlDocument(), nullptr);  // a stylesheet is not itself a document here
}

TEST(XSLTStylesheetTest, TransformsIntoDocumentsOrSerialisedBytes) {
    qv::testsupport::TempDirectory folder;
    auto sheet = compileStylesheet(folder, R"(<xsl:output method="xml" omit-xml-declaration="yes"/>
    <xsl:template match="/"><summary count="{count(//item)}"><xsl:value-of select="/list/@name"/></summary></xsl:template>)");
    ASSERT_NE(sheet, nullptr);
    auto document = parse("<list name=\"disks &amp; more\"><item/><item/></list>");

    auto result = sheet->transform(*document, {});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), "summary");
    // The parser decodes &amp; to a plain ampersand in the tree, and serialising escapes it again,
    // so the two checks expect different text for the same content.
    EXPECT_EQ(result->stringValue(), "disks & more");

    auto bytes = sheet->transformedData(*document, {});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(textOf(*bytes), "<summary count=\"2\">disks &amp; more</summary>\n");
}

TEST(XSLTStylesheetTest, EmptyOutputIsAnEmptyBufferAndNoDocumentGivesNothing) {
    qv::testsupport::TempDirectory folder;
    // The empty template for the root replaces the built-in rules, which would otherwise walk the
    // document and copy its text.
    auto silent = compileStylesheet(folder, R"(<xsl:output method="text"/><xsl:template match="/"/>)");
    ASSERT_NE(silent, nullptr);
    auto bytes = silent->transformedData(*parse("<r/>"), {});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());

    // The end tag does not match, yet parse still returns an object; only its xmlDocument() is
    // null. That is why it can be dereferenced below.
    auto broken = parse("<r><unclosed></r>");
    ASSERT_EQ(broken->xmlDocument(), nullptr);
    EXPECT_FALSE(silent->transformedData(*broken, {}));
    EXPECT_EQ(silent->transform(*broken, {}), nullptr);
}

// A transformation that would take more than the budget in scope stops and gives nothing; the
// same transformation without a budget completes.
TEST(XSLTStylesheetTest, ATransformationStopsWhenItsBudgetRunsOut) {
    qv::testsupport::TempDirectory folder;
    // The inner //i starts from the root again, so every item visits all items: 400 items give 400
    // * 400 = 160,000 o elements from a very small input.
    auto sheet = compileStylesheet(folder, R"xsl(<xsl:template match="/"><out>
      <xsl:for-each select="//i"><xsl:for-each select="//i"><o><xsl:value-of select="position()"/></o></xsl:for-each></xsl:for-each>
    </out></xsl:template>)xsl");
    ASSERT_NE(sheet, nullptr);
    std::string items;
    for (int i = 0; i < 400; ++i) items += "<i/>";
    auto document = parse("<r>" + items + "</r>");
    // Shows that the sheet and document work without a budget, so the failures below come from the
    // limits alone.
    ASSERT_TRUE(sheet->transformedData(*document, {}));

    // Each case tightens one resource and leaves the other members at their defaults. The first
    // allows a flat 2 MiB however large the document is; the second allows no time at all.
    const std::pair<BudgetAllowance, ResourceBudget::Overrun> cases[] = {
        {{.baseBytes = std::size_t{2} << 20, .bytesPerDocumentByte = 0}, ResourceBudget::Overrun::Memory},
        {{.baseTime = std::chrono::milliseconds(0), .timePerMiB = std::chrono::milliseconds(0)},
         ResourceBudget::Overrun::Time},
    };
    for (const auto& [allowance, overrun] : cases) {
        ResourceBudget budget(allowance);
        // Declared after the budget, so it is destroyed first and never outlives the budget it
        // refers to.
        const ResourceBudget::Scope inScope(budget);
        EXPECT_FALSE(sheet->transformedData(*document, {}));
        EXPECT_EQ(sheet->transform(*document, {}), nullptr);
        EXPECT_EQ(budget.overrun(), overrun);
        // The engine stopped near the limit rather than building the whole result first.
        if (overrun == ResourceBudget::Overrun::Memory) EXPECT_LT(budget.peakBytes(), std::int64_t{4} << 20);
    }
}

}  // namespace
}  // namespace qv::preview
