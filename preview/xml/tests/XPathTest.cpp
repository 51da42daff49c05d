/*
 * Runs XPath expressions against one fixed report document and checks the form in which results
 * come back. Node sets arrive as nodes in document order, while numbers, booleans and strings are
 * each wrapped in a single node. Expressions that match nothing or do not compile give an empty
 * list from nodesForXPath and null from nodeAtXPath. The last test also covers namespace nodes,
 * which can be read but not used as a starting point.
 */
#include <gtest/gtest.h>

#include "ReportNamespaces.h"
#include "support/TestSupport.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

// A report with one element in each of the five registered namespaces.
XMLDocumentPtr report() {
    // The folder's namespace is bound to the prefix cs here, while the tests below ask for
    // clearspace:folder. The match therefore rests on the namespace URI and not on the prefix the
    // document chose.
    const std::string text = std::string("<gd:report xmlns:gd=\"") + report_vocabulary::kGdNamespace +
                             "\" xmlns:cs=\"" + report_vocabulary::kClearspaceNamespace +
                             "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                             " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
                             " xmlns:atom=\"http://www.w3.org/2005/Atom\" version=\"2\">"
                             "<dc:title>Weekly check</dc:title><rdf:Description/><atom:link href=\"x\"/>"
                             "<gd:problem severity=\"high\">disk</gd:problem>"
                             "<gd:problem severity=\"low\">fan</gd:problem>"
                             "<cs:folder path=\"/home\" blocks=\"0.1\"/></gd:report>";
    XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(text));
    EXPECT_NE(document->xmlDocument(), nullptr);
    return document;
}

TEST(XPath, NodeSetsComeBackInDocumentOrderThroughEveryPrefix) {
    const XMLDocumentPtr document = report();
    // The expression is relative and the document stands for its root element, so this finds the
    // root's two problem children.
    const std::optional<XMLNodes> problems = document->nodesForXPath("gd:problem");
    ASSERT_TRUE(problems);
    ASSERT_EQ(problems->size(), 2u);
    EXPECT_EQ((*problems)[0]->stringValue(), "disk");
    EXPECT_EQ((*problems)[1]->attributes()[0]->text(), "low");

    for (const char* expression : {"/gd:report/dc:title", "rdf:Description", "atom:link/@href", "clearspace:folder",
                                   "//gd:problem[@severity='high']"}) {
        EXPECT_TRUE(document->nodeAtXPath(expression)) << expression;
    }
    // An attribute comes back as a node whose string value is the attribute's value.
    EXPECT_EQ(document->nodeAtXPath("atom:link/@href")->stringValue(), "x");
    // Relative expressions start at the node asked.
    EXPECT_EQ((*problems)[1]->nodeAtXPath("@severity")->stringValue(), "low");
}

// Each kind of scalar stays recognisable: a count is a number that is not boolean, a comparison is
// a boolean number, and a string is a node with text.
TEST(XPath, ScalarResultsBecomeOneNode) {
    const XMLDocumentPtr document = report();
    const XMLNodePtr count = document->nodeAtXPath("count(//*)");
    ASSERT_TRUE(count && count->number());
    // The root counts too: report, title, Description, link, two problems and folder make 7.
    EXPECT_EQ(count->intValue(), 7);
    EXPECT_FALSE(count->number()->isBoolean());

    const XMLNodePtr holds = document->nodeAtXPath("@version = 2");
    ASSERT_TRUE(holds && holds->number());
    EXPECT_TRUE(holds->number()->isBoolean());
    EXPECT_TRUE(holds->boolValue());
    // A comparison that fails still gives a node holding false; null would mean there was no
    // result.
    EXPECT_FALSE(document->nodeAtXPath("@version = 3")->boolValue());

    // XPath turns an empty node set into the empty string, so a missing attribute gives a node
    // with empty text, not null.
    const XMLNodePtr missing = document->nodeAtXPath("string(@absent)");
    ASSERT_TRUE(missing && missing->text());
    EXPECT_EQ(*missing->text(), "");
    EXPECT_EQ(document->nodeAtXPath("string(dc:title)")->stringValue(), "Weekly check");

    // Numbers are narrowed to single precision on the way out.
    const XMLNodePtr tenth = document->nodeAtXPath("number(clearspace:folder/@blocks)");
    ASSERT_TRUE(tenth && tenth->number());
    // 0.1 has no exact binary form, and 0.1f widened back to double is about 0.1000000015, so it
    // equals the float's value and differs from the double 0.1.
    EXPECT_EQ(tenth->doubleValue(), static_cast<double>(0.1f));
    EXPECT_NE(tenth->doubleValue(), 0.1);
}

TEST(XPath, FailuresGiveNoResults) {
    const XMLDocumentPtr document = report();
    // The first expression is valid and matches nothing; the others are malformed, use an
    // unregistered prefix or are empty. The caller sees the same outcome for all of them.
    for (const char* expression : {"gd:nothing", "///", "unknown:prefix", "count(", ""}) {
        const std::optional<XMLNodes> nodes = document->nodesForXPath(expression);
        ASSERT_TRUE(nodes) << expression;  // a context could be made
        EXPECT_TRUE(nodes->empty()) << expression;
        EXPECT_FALSE(document->nodeAtXPath(expression)) << expression;
    }
    int calls = 0;
    document->iterateOverNodesAtXPath("gd:problem", [&calls](const XMLNodePtr&) { ++calls; });
    EXPECT_EQ(calls, 2);

    // Namespace nodes are records of their own kind; they still read as prefix and URI.
    const XMLNodePtr ns = document->nodeAtXPath("namespace::dc");
    ASSERT_TRUE(ns);
    EXPECT_EQ(ns->name(), "dc");
    EXPECT_EQ(ns->text(), "http://purl.org/dc/elements/1.1/");
    EXPECT_TRUE(ns->children().empty());
    // The record went with the XPath result: nothing may start from it or copy it later.
    EXPECT_FALSE(ns->nodesForXPath("."));
    // On an ordinary element count(*) gives a number node even without children, so null here
    // shows a refusal and not an empty match.
    EXPECT_FALSE(ns->nodeAtXPath("count(*)"));
    EXPECT_FALSE(document->import(*ns));
}

}  // namespace
}  // namespace qv::preview
