#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

TEST(XMLSerialisation, ParsedDocumentKeepsItsExactInputUntilEdited) {
    const core::Data input = bytesOf("<r   a='1'><x>text</x><y/></r>\n");
    const XMLDocumentPtr document = XMLDocument::initWithData(input);
    const SharedBytes first = document->data();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, input);
    EXPECT_EQ(document->data(), first);  // the same cached buffer

    document->addNode("added", "fish &amp; chips");
    const std::optional<std::string> xml = document->XML();
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\">\n")) << *xml;
    EXPECT_NE(xml->find("\n  <x>text</x>\n  <y/>\n  <added>fish &amp; chips</added>\n</r>"), std::string::npos) << *xml;
    EXPECT_EQ(document->data(), document->data());  // cached again until the next edit
    EXPECT_EQ(document->nodeAtXPath("added")->stringValue(), "fish & chips");
}

TEST(XMLSerialisation, TextThatIsNotUTF8GivesNoXMLString) {
    const core::Data latin1 = bytesOf("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>");
    const XMLDocumentPtr document = XMLDocument::initWithData(latin1);
    ASSERT_NE(document->xmlDocument(), nullptr);
    EXPECT_EQ(document->stringValue(), "caf\xC3\xA9");  // libxml2 hands out UTF-8
    EXPECT_FALSE(document->XML());                      // the cached input is Latin-1

    document->addNode("n", std::nullopt);  // re-serialised as UTF-8
    ASSERT_TRUE(document->XML());
    EXPECT_NE(document->XML()->find("caf\xC3\xA9"), std::string::npos);
    EXPECT_NE(document->XML()->find("<n/>"), std::string::npos);
}

TEST(XMLEditing, AddNodeOnAChildDropsNothingButAppends) {
    const XMLDocumentPtr document = XMLDocument::initWithData(bytesOf("<r><list><i>1</i></list></r>"));
    const XMLNodePtr list = document->nodeAtXPath("list");
    ASSERT_TRUE(list);
    list->addNode("i", "2 &lt; 3");
    list->addNode("empty", std::nullopt);
    EXPECT_EQ(document->nodeAtXPath("count(list/i)")->intValue(), 2);
    EXPECT_EQ(document->nodeAtXPath("list/i[2]")->stringValue(), "2 < 3");
    EXPECT_TRUE(document->nodeAtXPath("list/empty[not(node())]"));
    // The document's cached input no longer describes it: data is serialised afresh.
    ASSERT_TRUE(document->XML());
    EXPECT_NE(document->XML()->find("<i>2 &lt; 3</i>"), std::string::npos) << *document->XML();
}

TEST(XMLEditing, ImportDeepCopiesFromAnotherDocument) {
    const XMLDocumentPtr target = XMLDocument::initWithData(bytesOf("<r>tail</r>"));
    const SharedBytes before = target->data();
    XMLNodePtr imported;
    {
        const XMLDocumentPtr source =
            XMLDocument::initWithData(bytesOf("<s><part n=\"1\"><leaf>deep</leaf></part>more</s>"));
        imported = target->import(*source->nodeAtXPath("part"));
        ASSERT_TRUE(imported);
        // A text node lands next to existing text and is merged into it by libxml2; what comes
        // back must be the merged node, not the freed copy.
        const XMLNodePtr mergedText = target->import(*source->nodeAtXPath("text()"));
        ASSERT_TRUE(mergedText);
        EXPECT_EQ(mergedText->text(), "more");
    }  // the source document is gone; the copies live in the target

    EXPECT_EQ(imported->name(), "part");
    EXPECT_EQ(imported->document(), target->xmlDocument());
    EXPECT_EQ(target->nodeAtXPath("string(part/leaf)")->stringValue(), "deep");
    EXPECT_EQ(target->nodeAtXPath("part/@n")->stringValue(), "1");
    ASSERT_TRUE(target->XML());
    EXPECT_NE(target->data(), before);
    EXPECT_NE(target->XML()->find("<leaf>deep</leaf>"), std::string::npos);

    EXPECT_FALSE(target->import(*target->nodeAtXPath("/")));  // a document cannot become a child
    EXPECT_FALSE(XMLDocument::initWithDocPtr(nullptr)->import(*imported));
}

// An imported attribute replaces the one of the same name, which libxml2 frees: what was read
// from the old one must still read (and must not touch the freed node).
TEST(XMLEditing, ImportedAttributeReplacesTheOldOne) {
    const XMLDocumentPtr target = XMLDocument::initWithData(bytesOf("<r a=\"old\"/>"));
    const XMLDocumentPtr source = XMLDocument::initWithData(bytesOf("<s a=\"new\"/>"));
    const XMLNodePtr before = target->nodeAtXPath("@a");  // its value not read yet
    const XMLNodePtr again = target->nodeAtXPath("@a");
    ASSERT_TRUE(before && again);
    ASSERT_EQ(again->children().size(), 1u);
    const XMLNodePtr beforeText = again->children()[0];  // the value's text node
    ASSERT_TRUE(target->import(*source->nodeAtXPath("@a")));
    EXPECT_EQ(before->stringValue(), "old");
    EXPECT_EQ(beforeText->stringValue(), "old");
    EXPECT_EQ(target->nodeAtXPath("string(@a)")->stringValue(), "new");
    EXPECT_EQ(target->nodeAtXPath("count(@*)")->intValue(), 1);
}

// A document object stands for its first top-level node, which need not be an element: a copy
// below a comment would vanish from the output, and one inside a DOCTYPE would corrupt it.
// Below the document node itself a new element would be a second root.
TEST(XMLEditing, OnlyAnElementTakesNewChildren) {
    const XMLDocumentPtr report = XMLDocument::initWithData(bytesOf("<r/>"));
    report->nodeAtXPath("/")->addNode("second", "root");
    EXPECT_EQ(report->nodeAtXPath("count(/node())")->intValue(), 1);
    EXPECT_FALSE(report->nodeAtXPath("//second"));

    const XMLDocumentPtr source = XMLDocument::initWithData(bytesOf("<s><part/></s>"));
    const XMLNodePtr part = source->nodeAtXPath("part");
    ASSERT_TRUE(part);
    for (const std::string_view text :
         {"<!--saved--><r/>", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", "<?app mark?><r/>"}) {
        SCOPED_TRACE(text);
        const XMLDocumentPtr target = XMLDocument::initWithData(bytesOf(text));
        ASSERT_NE(target->xmlDocument(), nullptr);
        EXPECT_FALSE(target->import(*part));
        ASSERT_TRUE(target->XML());
        EXPECT_EQ(*target->XML(), text);
    }
}

}  // namespace
}  // namespace qv::preview
