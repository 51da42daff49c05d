#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

constexpr std::string_view kReport = "<r><list n=\"2\"><i>1</i><i>2</i></list><tail/></r>";

// Nodes outlive the XMLDocument they came from (a caller keeps a result and drops the rest);
// the libxml2 document must outlive every one of them.
TEST(XMLOwnership, NodesKeepTheirDocumentAlive) {
    XMLNodePtr list;
    XMLNodePtr fromXPath;
    {
        const XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(kReport));
        list = document->children()[0];
        fromXPath = document->nodeAtXPath("tail");
    }
    ASSERT_TRUE(list && fromXPath);
    // Children are mirrored on first use, so this reads the document after its object is gone.
    ASSERT_EQ(list->children().size(), 2u);
    EXPECT_EQ(list->children()[1]->stringValue(), "2");
    EXPECT_EQ(list->nodeAtXPath("count(i)")->intValue(), 2);
    EXPECT_EQ(fromXPath->nodeAtXPath("string(../list/@n)")->stringValue(), "2");
    list->addNode("i", "3");
    EXPECT_EQ(fromXPath->nodeAtXPath("count(../list/i)")->intValue(), 3);
}

TEST(XMLOwnership, ReplacingTheDocumentLeavesOldNodesUsable) {
    const XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(kReport));
    const XMLNodePtr list = document->nodeAtXPath("list");
    document->setXmlDocument(XMLDocument::parseDocument(bytesOf("<other><x/></other>")));
    EXPECT_EQ(document->name(), "other");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->children().size(), 2u);
    EXPECT_EQ(list->nodeAtXPath("string(i[1])")->stringValue(), "1");
    EXPECT_NE(list->document(), document->xmlDocument());
}

// Edits through any node, even one whose XMLDocument is gone, drop the shared cache; a node of
// another document does not touch it.
TEST(XMLOwnership, EditsThroughAnyNodeDropTheDocumentsCache) {
    const XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(kReport));
    const XMLDocumentPtr other = XMLDocument::initWithData(bytesOf("<o/>"));
    const SharedBytes input = document->data();
    other->addNode("unrelated", std::nullopt);
    EXPECT_EQ(document->data(), input);

    document->nodeAtXPath("list/i[2]")->addNode("b", "bold");
    ASSERT_TRUE(document->XML());
    EXPECT_NE(document->XML()->find("<b>bold</b>"), std::string::npos) << *document->XML();
}

// An imported attribute takes the place of one with the same name; nodes mirrored from the old
// one keep reading it, XPath included.
TEST(XMLOwnership, AReplacedAttributeStaysReadable) {
    const XMLDocumentPtr target = XMLDocument::initWithData(bytesOf("<r a=\"old\"/>"));
    const XMLNodePtr before = target->nodeAtXPath("@a");
    {
        const XMLDocumentPtr source = XMLDocument::initWithData(bytesOf("<s a=\"new\"/>"));
        ASSERT_TRUE(target->import(*source->nodeAtXPath("@a")));
    }
    ASSERT_TRUE(before);
    // The libxml2 node behind it is still there (read here, where the sanitizer sees the read).
    ASSERT_NE(before->node(), nullptr);
    EXPECT_EQ(before->node()->type, XML_ATTRIBUTE_NODE);
    EXPECT_STREQ(reinterpret_cast<const char*>(before->node()->children->content), "old");
    EXPECT_EQ(before->nodeAtXPath("string(.)")->stringValue(), "old");
    EXPECT_EQ(target->nodeAtXPath("string(@a)")->stringValue(), "new");
    EXPECT_EQ(target->nodeAtXPath("count(@*)")->intValue(), 1);
}

}  // namespace
}  // namespace qv::preview
