/*
 * Runs the entry points of XMLDocument on good, damaged, oversized and missing input and checks
 * both the result and the error reported. Parsing from bytes is strict: the tree built in recover
 * mode is classified and refused if flawed. Reading from a file skips that classification and
 * keeps whatever tree came out. The raw pointer from parseDocument belongs to the caller until
 * initWithDocPtr or setXmlDocument takes it over.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>

#include "qv/core/RegularFile.h"
#include "support/TestSupport.h"
#include "testsupport/TempDirectory.h"
#include "xml/ErrorDomain.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

TEST(XMLParse, ClassifiesEachKindOfFailure) {
    // The two entity cases differ only in the DOCTYPE. Without one, an undeclared entity breaks
    // well-formedness; with an external subset named, the declaration could be there, so only
    // validity is lost. The empty text is turned away by the size check before libxml2 is called.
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
        std::optional<core::Error> error;
        EXPECT_EQ(XMLDocument::parseDocument(bytesOf(text), &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason(), reason);
        EXPECT_EQ(error->code(), -1);
        EXPECT_EQ(error->domain(), errorDomain());

        std::optional<core::Error> dataError;
        const XMLDocumentPtr document = XMLDocument::initWithData(bytesOf(text), &dataError);
        ASSERT_TRUE(document);  // the object exists, without a document
        // Both entry points go through the same classification, so domain, code and reason must
        // agree.
        EXPECT_EQ(dataError, error);
        EXPECT_EQ(document->xmlDocument(), nullptr);
        EXPECT_EQ(document->data(), nullptr);
        // No result at all, rather than an empty list: without a document there is no XPath
        // context to evaluate in.
        EXPECT_FALSE(document->nodesForXPath("/*"));
    }
}

TEST(XMLParse, CleanDocumentParsesAndLeavesTheErrorAlone) {
    const core::Error untouched("untouched", 7, "untouched");
    // Seeded with a value so that a success which cleared or overwrote the caller's error would
    // show.
    std::optional<core::Error> error = untouched;
    const XMLDocumentPtr document =
        XMLDocument::initWithData(bytesOf("<?xml version=\"1.0\"?>\n<report xmlns=\"urn:x\"><a/></report>"), &error);
    ASSERT_NE(document->xmlDocument(), nullptr);
    EXPECT_EQ(document->name(), "report");
    EXPECT_EQ(error, untouched);
}

// The parser takes an int length: one byte more must be refused outright, not parsed as a
// shorter document. The mapping is never touched, so it costs no memory.
TEST(XMLParse, InputBeyondTheParsersLengthIsRefused) {
    // Widened before the addition, since INT_MAX + 1 would overflow as an int; the size is
    // 2147483648.
    const std::size_t size = static_cast<std::size_t>(INT_MAX) + 1;
    void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    std::optional<core::Error> error;
    const xmlDocPtr document =
        XMLDocument::parseDocument(core::ByteView(static_cast<const std::uint8_t*>(pages), size), &error);
    ::munmap(pages, size);
    EXPECT_EQ(document, nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "Failed to parse XML document");
}

TEST(XMLParse, ContentsOfAFileAcceptWhatRecoveryBuilt) {
    qv::testsupport::TempDirectory dir;
    const auto path = dir / "broken.xml";
    const core::Data bytes = bytesOf("<a><b>text</a>");
    qv::testsupport::writeFile(path, bytes);

    // The same kind of mismatched tags that initWithData refuses as not well formed.
    const XMLDocumentPtr document = XMLDocument::initWithContentsOfURL(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->name(), "a");
    ASSERT_TRUE(document->data());
    // The cached file bytes come back, not a serialisation of the repaired tree.
    EXPECT_EQ(*document->data(), bytes);
}

// Every way of getting no document from a file says why: a file that cannot be read gives its
// errno, a file the parser can build nothing from (here: an empty one) gives the parse failure.
TEST(XMLParse, ContentsOfAFileThatGiveNoDocumentSayWhy) {
    qv::testsupport::TempDirectory dir;
    qv::testsupport::writeFile(dir / "empty.xml", core::Data{});
    // The first two cases fail while reading, so their reason names the path. The empty file reads
    // successfully and fails only in the parse step, hence the code -1 and no path.
    const struct {
        std::string path;
        std::int64_t code;
        std::string reason;
    } cases[] = {
        {dir / "missing.xml", ENOENT, "Failed to read " + (dir / "missing.xml") + ": No such file or directory"},
        {dir.path(), core::NotARegularFileCode, "Failed to read " + dir.path() + ": not a regular file"},
        {dir / "empty.xml", -1, "Failed to parse XML document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<core::Error> error;
        // Failure gives a null pointer here, whereas initWithData returns an object without a
        // document.
        EXPECT_FALSE(XMLDocument::initWithContentsOfURL(c.path, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), errorDomain());
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->localizedFailureReason(), c.reason);
    }
}

TEST(XMLParse, WrapsADocumentPointerAndOwnsIt) {
    const xmlDocPtr raw = XMLDocument::parseDocument(bytesOf("<r><x>1</x></r>"));
    ASSERT_NE(raw, nullptr);
    const XMLDocumentPtr document = XMLDocument::initWithDocPtr(raw);  // freed with the object
    EXPECT_EQ(document->xmlDocument(), raw);
    EXPECT_EQ(document->name(), "r");
    EXPECT_EQ(document->nodeAtXPath("x")->intValue(), 1);
    ASSERT_TRUE(document->XML());
    // A wrapped pointer brings no cached input, so the tree is serialised and gains a declaration
    // the source text lacked.
    EXPECT_TRUE(document->XML()->starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const XMLDocumentPtr empty = XMLDocument::initWithDocPtr(nullptr);
    EXPECT_EQ(empty->xmlDocument(), nullptr);
    EXPECT_EQ(empty->data(), nullptr);
    EXPECT_FALSE(empty->XML());

    // An object that started without a document can still adopt one, and its name then follows the
    // new root.
    empty->setXmlDocument(XMLDocument::parseDocument(bytesOf("<other/>")));
    EXPECT_EQ(empty->name(), "other");
}

}  // namespace
}  // namespace qv::preview
