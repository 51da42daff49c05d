#include <gtest/gtest.h>

#include <libxml/xmlmemory.h>

#include <string>

#include "support/TestSupport.h"
#include "xml/ResourceBudget.h"
#include "xml/XMLDocument.h"
#include "xml/XMLStreamParser.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

// The text fed in pieces of three bytes, which split every kind of markup somewhere.
core::Result<XMLDocumentPtr> parseInPieces(std::string_view text, MarkupLimits limits = {}) {
    XMLStreamParser parser(limits);
    for (std::size_t offset = 0; offset < text.size(); offset += 3) {
        if (!parser.feed(bytesOf(text.substr(offset, 3)))) break;
    }
    return parser.finish();
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::string withEntities(std::string_view declarations, std::string_view body) {
    return "<!DOCTYPE r [" + std::string(declarations) + "]><r>" + std::string(body) + "</r>";
}

// In pieces or whole, a document is judged the same way.
TEST(XMLStreamParser, ClassifiesAsAParseFromMemoryDoes) {
    const std::string_view texts[] = {
        "",
        "hello, not XML",
        "<a><b></a>",
        "<r>&undeclared;</r>",
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&declaredThere;</r>",
        "<x:a/>",
        "<?xml version=\"1.0\"?>\n<report xmlns=\"urn:x\"><a b=\"1\">text</a></report>",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        std::optional<core::Error> expected;
        xmlDocPtr fromMemory = XMLDocument::parseDocument(bytesOf(text), &expected);
        const auto streamed = parseInPieces(text);
        if (fromMemory != nullptr) {
            ASSERT_TRUE(streamed) << streamed.error().localizedFailureReason().value_or("");
            EXPECT_EQ((*streamed)->nodeAtXPath("string(/*/*/@b)")->text(), "1");
            EXPECT_EQ((*streamed)->nodeAtXPath("string(/*)")->text(), "text");
            xmlFreeDoc(fromMemory);
        } else {
            ASSERT_FALSE(streamed);
            EXPECT_EQ(streamed.error(), *expected);
        }
    }
}

TEST(XMLStreamParser, RefusesMarkupPastTheScannersLimits) {
    const auto refused = parseInPieces("<r a='1' b='2'/>", MarkupLimits{.maximumAttributesPerElement = 1});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().localizedFailureReason(), "XML document refused: more than 1 attributes on one element");
}

// One entity referenced many times costs nothing to parse, and its whole expansion every time
// the text is read; beyond a small multiple of the document the document is refused.
TEST(XMLStreamParser, EntityExpansionIsBoundedByTheDocumentsSize) {
    const std::string big(20000, 'x');
    const std::string bigEntity = "<!ENTITY big '" + big + "'>";
    const struct {
        const char* label;
        std::string text;
        bool accepted;
    } cases[] = {
        {"a few references", withEntities("<!ENTITY e 'hello'>", "&e; &e;"), true},
        {"a large entity, within the floor", withEntities(bigEntity, repeated("&big;", 50)), true},
        {"a large entity, many times", withEntities(bigEntity, repeated("&big;", 60)), false},
        {"in attribute values", withEntities(bigEntity, "<a v='" + repeated("&big;", 60) + "'/>"), false},
        {"nested",
         withEntities(bigEntity + "<!ENTITY ten '&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;'>",
                      repeated("&ten;", 6)),
         false},
    };
    for (const auto& c : cases) {
        const auto parsed = parseInPieces(c.text);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.label;
        if (!parsed && !c.accepted) {
            EXPECT_EQ(parsed.error().localizedFailureReason(),
                      "XML document refused: its entities expand to more than 4 times its size")
                << c.label;
        }
    }
    const auto few = parseInPieces(cases[0].text);
    ASSERT_TRUE(few);
    EXPECT_EQ((*few)->nodeAtXPath("string(/r)")->text(), "hello hello");
}

// A document too large for the thread's budget is refused while it is parsed; without a budget
// the same document parses.
TEST(XMLStreamParser, StopsWhenTheBudgetInScopeRunsOut) {
    const std::string text = "<r>" + repeated("<item a='1'>text</item>\n", 40000) + "</r>";
    ASSERT_TRUE(parseInPieces(text));

    const struct {
        const char* label;
        BudgetAllowance allowance;
        const char* reason;
    } cases[] = {
        {"memory", {.baseBytes = 1 << 20, .bytesPerDocumentByte = 1}, "memory"},
        {"time", {.baseTime = std::chrono::milliseconds(0), .timePerMiB = std::chrono::milliseconds(0)}, "time"},
    };
    for (const auto& c : cases) {
        ResourceBudget budget(c.allowance);
        const ResourceBudget::Scope inScope(budget);
        XMLStreamParser parser;
        // Enough work for the thread's clock to move.
        for (std::size_t offset = 0; offset < text.size() && parser.feed(bytesOf(text.substr(offset, 4096)));) {
            offset += 4096;
            budget.allowFor(offset);
        }
        const auto parsed = parser.finish();
        ASSERT_FALSE(parsed) << c.label;
        EXPECT_EQ(parsed.error().localizedFailureReason(),
                  std::string("XML document refused: previewing it takes more ") + c.reason + " than a preview may");
    }
}

// The libraries' allocations on this thread count while the budget is in scope, and only then;
// running over calls the stop handler once.
TEST(ResourceBudget, CountsTheXMLLibrariesHeapOnItsThread) {
    XMLDocument::initWithData(bytesOf("<r/>"));  // the library set-up, which installs the hooks
    ResourceBudget budget({.baseBytes = 4096, .bytesPerDocumentByte = 0});
    int stops = 0;
    budget.setStopHandler([](void* count) { ++*static_cast<int*>(count); }, &stops);

    void* outside = xmlMalloc(100000);
    EXPECT_EQ(budget.heldBytes(), 0);
    {
        const ResourceBudget::Scope inScope(budget);
        void* small = xmlMalloc(1000);
        EXPECT_GE(budget.heldBytes(), 1000);
        EXPECT_FALSE(budget.spent());
        small = xmlRealloc(small, 8000);
        EXPECT_GE(budget.heldBytes(), 8000);
        EXPECT_TRUE(budget.spent());
        EXPECT_EQ(budget.overrun(), ResourceBudget::Overrun::Memory);
        xmlFree(xmlMalloc(10000));  // already spent: the handler is not called again
        xmlFree(small);
        EXPECT_EQ(budget.heldBytes(), 0);
        EXPECT_GE(budget.peakBytes(), 10000);
    }
    xmlFree(outside);
    EXPECT_EQ(budget.heldBytes(), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ResourceBudget::current(), nullptr);
}

TEST(ResourceBudget, TheAllowanceFollowsTheDocumentUpToItsCeiling) {
    ResourceBudget budget({.baseBytes = 100, .bytesPerDocumentByte = 32, .ceilingBytes = 10000});
    EXPECT_EQ(budget.memoryLimit(), 100u);
    budget.allowFor(10);
    EXPECT_EQ(budget.memoryLimit(), 420u);
    budget.allowFor(5);  // sizes only raise it
    EXPECT_EQ(budget.memoryLimit(), 420u);
    budget.allowFor(std::size_t{1} << 62);  // no overflow past the ceiling
    EXPECT_EQ(budget.memoryLimit(), 10000u);
}

}  // namespace
}  // namespace qv::preview
