#include <gtest/gtest.h>

#include "StylesheetFixture.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

TEST(XSLTStylesheetTest, OnlyFilesThatCompileMakeStylesheets) {
    qv::testsupport::TempDirectory folder;
    EXPECT_EQ(XSLTStylesheet::initWithContentsOfURL(folder / "missing.xsl"), nullptr);
    EXPECT_EQ(compileStylesheet(folder, "<xsl:template match=\"/\"><xsl:bogus/></xsl:template"), nullptr);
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
    EXPECT_EQ(result->stringValue(), "disks & more");

    auto bytes = sheet->transformedData(*document, {});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(textOf(*bytes), "<summary count=\"2\">disks &amp; more</summary>\n");
}

TEST(XSLTStylesheetTest, EmptyOutputIsAnEmptyBufferAndNoDocumentGivesNothing) {
    qv::testsupport::TempDirectory folder;
    auto silent = compileStylesheet(folder, R"(<xsl:output method="text"/><xsl:template match="/"/>)");
    ASSERT_NE(silent, nullptr);
    auto bytes = silent->transformedData(*parse("<r/>"), {});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());

    auto broken = parse("<r><unclosed></r>");
    ASSERT_EQ(broken->xmlDocument(), nullptr);
    EXPECT_FALSE(silent->transformedData(*broken, {}));
    EXPECT_EQ(silent->transform(*broken, {}), nullptr);
}

}  // namespace
}  // namespace qv::preview
