/*
 * Parses small literal documents through parse() and checks what the resulting tree nodes report.
 * The first tests cover structure: names, texts, attributes, child order and which node stands for
 * the document. The later ones read the text of one element as a trimmed string, as typed values
 * that take a leading number, and as a Number that needs the whole text to be numeric. The last
 * test exercises Number's own conversions without a document.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "support/TestSupport.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

// The expectation records a failure together with the text that caused it but does not end the
// calling test, which goes on with the returned document.
XMLDocumentPtr parse(std::string_view text) {
    XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(text));
    EXPECT_NE(document->xmlDocument(), nullptr) << text;
    return document;
}

// Text, CDATA, element and comment each become a child of their own. The CDATA section is not
// merged into "lead" before it, hence four children.
TEST(XMLTree, MirrorsNamesTextsAttributesAndChildrenInOrder) {
    const XMLDocumentPtr document = parse("<r a=\"1\" b=\"two\">lead<![CDATA[<raw>]]><e/><!--note--></r>");
    ASSERT_EQ(document->attributes().size(), 2u);
    EXPECT_EQ(document->attributes()[0]->name(), "a");
    EXPECT_EQ(document->attributes()[0]->text(), "1");
    EXPECT_EQ(document->attributes()[1]->name(), "b");
    EXPECT_EQ(document->attributes()[1]->text(), "two");

    const XMLNodes& children = document->children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->text(), "lead");
    EXPECT_EQ(children[1]->text(), "<raw>");  // CDATA text
    EXPECT_EQ(children[2]->name(), "e");
    // An empty element has no text at all, which is different from having an empty one.
    EXPECT_FALSE(children[2]->text());
    EXPECT_TRUE(children[2]->children().empty());
    EXPECT_FALSE(children[3]->text());            // comments are neither text nor CDATA
    EXPECT_EQ(&document->children(), &children);  // mirrored once, then kept
}

// The document reads as the first node at top level, here the comment and not the report element.
// The absolute path still finds the element because it starts from the document root, not from
// that node.
TEST(XMLTree, LeadingCommentIsTheDocumentNode) {
    const XMLDocumentPtr document = parse("<!-- saved by the application --><report><x/></report>");
    EXPECT_EQ(document->node()->type, XML_COMMENT_NODE);
    EXPECT_FALSE(document->text());
    EXPECT_TRUE(document->children().empty());
    EXPECT_TRUE(document->nodeAtXPath("/report/x"));
}

TEST(XMLTree, StringValueTrimsTheEndsAndSkipsElementChildren) {
    const XMLDocumentPtr document = parse("<r>  x <c>child text</c> y\n</r>");
    // The element's own pieces are "  x " and " y\n". Joined and trimmed they give "x  y": the two
    // inner spaces, one from each side of the child, are kept.
    EXPECT_EQ(document->stringValue(), "x  y");
    EXPECT_EQ(document->children()[1]->stringValue(), "child text");
    // The ends hold no-break spaces and a line separator as well as ASCII white space. The literal
    // is split before "caf" because c, a and f are hex digits and would otherwise be read as part
    // of the \xA8 escape.
    EXPECT_EQ(parse("<r>\xC2\xA0 \xE2\x80\xA8"
                    "caf\xC3\xA9\t\n\xC2\xA0</r>")
                  ->stringValue(),
              "caf\xC3\xA9");
    // Every Unicode space separator counts: em space, narrow no-break space, ideographic space.
    EXPECT_EQ(parse("<r>\xE2\x80\x83\xE3\x80\x80"
                    "a b\xE2\x80\xAF\xE3\x80\x80</r>")
                  ->stringValue(),
              "a b");
    EXPECT_EQ(parse("<r/>")->stringValue(), "");
}

// Text after the number is ignored, and text without a leading number reads as zero in every
// numeric type.
TEST(XMLTree, TypedValuesReadTheLeadingNumber) {
    const struct {
        std::string_view text;
        double doubleValue;
        // Integers stop at the first character that is not a digit, so "1e3" gives 1 where the
        // double gives 1000. Values out of range are clamped: 99999999999 becomes INT_MAX here and
        // still fits the 64-bit column.
        std::int32_t intValue;
        std::int64_t longLongValue;
        // Truth is not just a non-zero number: "YES" and "true" hold although their numeric value
        // is 0, while "no" and "0.0" do not.
        bool boolValue;
    } cases[] = {
        {"42", 42, 42, 42, true},
        {"  -7.9 apples", -7.9, -7, -7, true},
        {"12abc", 12, 12, 12, true},
        {"+3", 3, 3, 3, true},
        {"abc", 0, 0, 0, false},
        {"1e3", 1000, 1, 1, true},
        {"99999999999", 99999999999.0, INT_MAX, 99999999999LL, true},
        {"-99999999999", -99999999999.0, INT_MIN, -99999999999LL, true},
        {"YES", 0, 0, 0, true},
        {"true", 0, 0, 0, true},
        {"no", 0, 0, 0, false},
        {"007", 7, 7, 7, true},
        {"0.0", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const XMLDocumentPtr document = parse("<v>" + std::string(c.text) + "</v>");
        EXPECT_DOUBLE_EQ(document->doubleValue(), c.doubleValue);
        EXPECT_FLOAT_EQ(document->floatValue(), static_cast<float>(c.doubleValue));
        EXPECT_EQ(document->intValue(), c.intValue);
        EXPECT_EQ(document->longLongValue(), c.longLongValue);
        EXPECT_EQ(document->integerValue(), c.longLongValue);
        EXPECT_EQ(document->boolValue(), c.boolValue);
    }
}

// Commas may stand between digits, as in "12,345,678", but not first, last or doubled. An exponent
// needs digits, and hexadecimal, "inf" and inner spaces are refused, so a failed conversion gives
// no number instead of zero.
TEST(XMLTree, NumberValueNeedsTheWholeTextToBeDecimal) {
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"1,234.5", 1234.5},        {"1234.5", 1234.5},
        {"-0.25", -0.25},           {"+8", 8.0},
        {"12,345,678", 12345678.0}, {".5", 0.5},
        {"6.02E23", 6.02e23},       {"1e-3", 0.001},
        {"12abc", std::nullopt},    {"", std::nullopt},
        {",12", std::nullopt},      {"12,", std::nullopt},
        {"1,,2", std::nullopt},     {"1.2.3", std::nullopt},
        {"1,5.5e", std::nullopt},   {"-", std::nullopt},
        {"1 234", std::nullopt},    {"0x10", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<Number> number = parse("<v>" + std::string(text) + "</v>")->numberValue();
        // Presence has to agree first, since the comparison below dereferences the number.
        ASSERT_EQ(number.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(number->doubleValue(), *expected);
        }
    }
    // The leading-number rules still apply to the typed values.
    EXPECT_EQ(parse("<v>12abc</v>")->intValue(), 12);
}

// Conversion to an integer drops the fraction towards zero, so -2.9 gives -2. Doubles beyond the
// integer's range clamp to its nearest limit, and NaN, which has no nearest limit, gives 0.
TEST(XMLTree, NumberObjectConversions) {
    EXPECT_EQ(Number(true).intValue(), 1);
    EXPECT_TRUE(Number(true).isBoolean());
    EXPECT_FALSE(Number(0.0).boolValue());
    EXPECT_TRUE(Number(0.5).boolValue());
    EXPECT_EQ(Number(-2.9).intValue(), -2);
    EXPECT_EQ(Number(1e300).intValue(), INT_MAX);
    EXPECT_EQ(Number(-1e300).longLongValue(), LLONG_MIN);
    EXPECT_EQ(Number(std::nan("")).longLongValue(), 0);
}

}  // namespace
}  // namespace qv::preview
