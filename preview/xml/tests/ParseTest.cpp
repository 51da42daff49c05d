#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>

#include "support/TestSupport.h"
#include "testsupport/TempDirectory.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

TEST(XMLParse, ClassifiesEachKindOfFailure) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "Failed to parse XML document"},
        {"hello, not XML", "XML document not well formed"},
        {"<a><b></a>", "XML document not well formed"},
        {"<r>&undeclared;</r>", "XML document not well formed"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r>&declaredThere;</r>", "XML document DTD invalid"},
        {"<x:a/>", "XML document namespace invalid"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        XMLError error;
        EXPECT_EQ(XMLDocument::parseDocument(bytesOf(text), &error), nullptr);
        EXPECT_EQ(error.localizedFailureReason, reason);
        EXPECT_EQ(error.code, -1);
        EXPECT_FALSE(error.domain.empty());

        const XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(text), nullptr);
        ASSERT_TRUE(document);  // the object exists, without a document
        EXPECT_EQ(document->xmlDocument(), nullptr);
        EXPECT_EQ(document->data(), nullptr);
        EXPECT_FALSE(document->nodesForXPath("/*"));
    }
}

TEST(XMLParse, CleanDocumentParsesAndLeavesTheErrorAlone) {
    XMLError error{"untouched", 7, "untouched"};
    const XMLDocumentPtr document =
        XMLDocument::initWithData(bytesOf("<?xml version=\"1.0\"?>\n<report xmlns=\"urn:x\"><a/></report>"), &error);
    ASSERT_NE(document->xmlDocument(), nullptr);
    EXPECT_EQ(document->name(), "report");
    EXPECT_EQ(error.localizedFailureReason, "untouched");
}

// The parser takes an int length: one byte more must be refused outright, not parsed as a
// shorter document. The mapping is never touched, so it costs no memory.
TEST(XMLParse, InputBeyondTheParsersLengthIsRefused) {
    const std::size_t size = static_cast<std::size_t>(INT_MAX) + 1;
    void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    XMLError error;
    const xmlDocPtr document =
        XMLDocument::parseDocument(ByteView(static_cast<const std::uint8_t*>(pages), size), &error);
    ::munmap(pages, size);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(error.localizedFailureReason, "Failed to parse XML document");
}

TEST(XMLParse, ContentsOfAFileAcceptWhatRecoveryBuilt) {
    qv::testsupport::TempDirectory dir;
    const auto path = dir / "broken.xml";
    const Bytes bytes = bytesOf("<a><b>text</a>");
    qv::testsupport::writeFile(path, bytes);

    const XMLDocumentPtr document = XMLDocument::initWithContentsOfURL(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->name(), "a");
    ASSERT_TRUE(document->data());
    EXPECT_EQ(*document->data(), bytes);

    XMLError error;
    EXPECT_FALSE(XMLDocument::initWithContentsOfURL(dir / "missing.xml", &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_NE(error.localizedFailureReason.find("missing.xml"), std::string::npos);
}

TEST(XMLParse, WrapsADocumentPointerAndOwnsIt) {
    const xmlDocPtr raw = XMLDocument::parseDocument(bytesOf("<r><x>1</x></r>"));
    ASSERT_NE(raw, nullptr);
    const XMLDocumentPtr document = XMLDocument::initWithDocPtr(raw);  // freed with the object
    EXPECT_EQ(document->xmlDocument(), raw);
    EXPECT_EQ(document->name(), "r");
    EXPECT_EQ(document->nodeAtXPath("x")->intValue(), 1);
    ASSERT_TRUE(document->XML());
    EXPECT_TRUE(document->XML()->starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const XMLDocumentPtr empty = XMLDocument::initWithDocPtr(nullptr);
    EXPECT_EQ(empty->xmlDocument(), nullptr);
    EXPECT_EQ(empty->data(), nullptr);
    EXPECT_FALSE(empty->XML());

    empty->setXmlDocument(XMLDocument::parseDocument(bytesOf("<other/>")));
    EXPECT_EQ(empty->name(), "other");
}

}  // namespace
}  // namespace qv::preview
