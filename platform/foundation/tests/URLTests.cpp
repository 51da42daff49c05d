#include "qv/foundation/URL.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qv::foundation {

namespace {

TEST(URL, FileURLsFromPathsAndBack) {
    const URL file = URL::fileURLWithPath("/tmp/help book/page #1.html");
    // The space becomes %20 and the '#' becomes %23; left bare, the '#' would end the path and
    // start a fragment when the text is parsed again.
    EXPECT_EQ(file.absoluteString(), "file:///tmp/help%20book/page%20%231.html");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/help book/page #1.html");
    EXPECT_EQ(file.filePath(), "/tmp/help book/page #1.html");
    EXPECT_EQ(file.lastPathComponent(), "page #1.html");
    EXPECT_EQ(file.pathExtension(), "html");
    EXPECT_FALSE(file.fragment());

    // The second argument marks a directory: the URL then ends in a slash, while filePath gives
    // the path without it, even when the input had one.
    EXPECT_EQ(URL::fileURLWithPath("/tmp/dir", true).absoluteString(), "file:///tmp/dir/");
    EXPECT_EQ(URL::fileURLWithPath("/tmp/dir/", true).filePath(), "/tmp/dir");

    char current[4096];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    // A relative path is resolved against the working directory at the time of the call.
    EXPECT_EQ(URL::fileURLWithPath("relative.txt").filePath(), std::string(current) + "/relative.txt");
}

// Documents are handed to preview generators as file URLs; only a local file whose path
// decodes to exactly one file name may come out.
TEST(URL, FilePathsOnlyForLocalFilesThatDecodeCleanly) {
    const URL report = URL::fileURLWithPath("/tmp/report one%.xml.gz");
    EXPECT_EQ(report.absoluteString(), "file:///tmp/report%20one%25.xml.gz");
    // The literal '%' travels as %25, so decoding once gives back "one%.xml.gz"; a bare '%'
    // followed by ".x" would be a broken escape.
    EXPECT_EQ(URL::URLWithString(report.absoluteString())->filePath(), "/tmp/report one%.xml.gz");
    EXPECT_EQ(URL::URLWithString("file://localhost/etc/x")->filePath(), "/etc/x");
    EXPECT_EQ(URL::URLWithString("file:///etc/x")->filePath(), "/etc/x");

    // In turn: another scheme, a remote host, an escaped NUL, an escape cut after one digit, and
    // one with digits that are not hexadecimal. Either refusal passes, no URL at all or a URL
    // without a filePath.
    for (const char* refused : {"http://host/x", "file://host/x", "file:///a%00b", "file:///a%2", "file:///a%zz"}) {
        const auto url = URL::URLWithString(refused);
        EXPECT_FALSE(url && url->filePath()) << refused;
    }
    // The explicit length of 8 keeps the NUL and the 'b' after it; taken as a C string the path
    // would end at "/tmp/a" and the test would prove nothing.
    const URL withNul = URL::fileURLWithPath(std::string_view("/tmp/a\0b", 8));
    EXPECT_EQ(withNul.absoluteString(), "file:///tmp/a%00b");
    EXPECT_FALSE(withNul.filePath());
}

TEST(URL, PartsOfParsedURLs) {
    const auto web = URL::URLWithString("HTTPS://example.org:8443/a/b%20c/?q=1#frag");
    ASSERT_TRUE(web);
    // The scheme comes out in lower case whatever the input used, and the last component below
    // skips the trailing slash that path keeps.
    EXPECT_EQ(web->scheme(), "https");
    EXPECT_EQ(web->host(), "example.org");
    EXPECT_EQ(web->port(), 8443);
    EXPECT_EQ(web->path(), "/a/b c/");
    EXPECT_EQ(web->lastPathComponent(), "b c");
    EXPECT_EQ(web->query(), "q=1");
    EXPECT_EQ(web->fragment(), "frag");
    EXPECT_FALSE(web->isFileURL());
    EXPECT_FALSE(web->filePath());

    const auto scheme = URL::URLWithString("qvtp://source/css/MacUIStyles.css");
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->host(), "source");
    EXPECT_EQ(scheme->path(), "/css/MacUIStyles.css");

    const auto root = URL::URLWithString("file:///");
    ASSERT_TRUE(root);
    // The root has no name after its slash, so the slash itself stands as the last component.
    EXPECT_EQ(root->lastPathComponent(), "/");
    EXPECT_EQ(root->filePath(), "/");

    // An empty string, text without a scheme, a bare path and an unclosed bracketed host all give
    // no URL; a plain path has to go through fileURLWithPath instead.
    for (const char* bad : {"", "no scheme", "/just/a/path", "http://[broken"})
        EXPECT_FALSE(URL::URLWithString(bad)) << bad;
}

TEST(URL, DerivedURLsAndEquality) {
    const URL folder = URL::fileURLWithPath("/books/en", true);
    const URL search = folder.URLByAppendingPathComponent("search-disk space");
    EXPECT_EQ(search.absoluteString(), "file:///books/en/search-disk%20space");
    EXPECT_EQ(search.lastPathComponent(), "search-disk space");
    // Deleting the last component leaves the slash before it, which is why the result equals a
    // folder URL made with the directory flag.
    EXPECT_EQ(search.URLByDeletingLastPathComponent(), folder);

    const auto page = URL::URLWithString(URL::fileURLWithPath("/books/en/page.html").absoluteString() + "#anchor");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->fragment(), "anchor");
    EXPECT_NE(*page, URL::fileURLWithPath("/books/en/page.html"));  // the fragment counts
    EXPECT_EQ(page->URLByDeletingFragment(), URL::fileURLWithPath("/books/en/page.html"));

    const auto resolved = URL::URLWithString("../img/icon.png#x", *page);
    ASSERT_TRUE(resolved);
    // The base loses "page.html" to give /books/en/, ".." climbs to /books/, and "img/icon.png" is
    // added. The base's own fragment "anchor" gives way to "x".
    EXPECT_EQ(resolved->absoluteString(), "file:///books/img/icon.png#x");
    EXPECT_EQ(URL::URLWithString("https://example.org/x"), URL::URLWithString("https://example.org/x"));
}

using namespace std::string_view_literals;

// Text and what encoding it gives.
struct EncodingCase {
    std::string_view text;
    const char* expected;
};

// One encoding for every component the system writes into a URL: web-search queries, mail
// headers, the legacy engine's bridge keys.
TEST(URL, PercentEncodedTextStaysOneComponent) {
    const EncodingCase cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},  // the unreserved characters alone stay
        {"disk space", "disk%20space"},
        {"a/b%2F", "a%2Fb%252F"},                        // a component names no folder, and an escape in it stays text
        {"?#[]", "%3F%23%5B%5D"},                        // nothing ends the path or the query
        {"subject&body=x+y", "subject%26body%3Dx%2By"},  // nor starts another parameter
        {"!$'()*,;:@", "%21%24%27%28%29%2A%2C%3B%3A%40"},  // the path's sub-delimiters too
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf%C3%A9%20%F0%9F%98%80"},
        {"\xFF\xC3", "%FF%C3"},    // bytes that are not UTF-8, one by one
        {"a\0b\n"sv, "a%00b%0A"},  // a NUL does not cut the text short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(URL::percentEncoded(c.text), c.expected);
    }

    // Any byte but NUL (which no decoded path holds) comes back from a URL's path as it went in,
    // as one component, and from its query as written.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string text = std::string("x") + static_cast<char>(byte) + "y";
        SCOPED_TRACE(byte);
        const std::string written =
            "qvtp://host/dir/" + URL::percentEncoded(text) + "?q=" + URL::percentEncoded(text) + "#f";
        const auto url = URL::URLWithString(written);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), written);
        EXPECT_EQ(url->path(), "/dir/" + text);
        EXPECT_EQ(url->URLByDeletingLastPathComponent().path(), "/dir/");
        EXPECT_EQ(url->query(), "q=" + URL::percentEncoded(text));
        EXPECT_EQ(url->fragment(), "f");
    }
}

TEST(URL, AppendedComponentsAreEncodedForAPath) {
    const URL folder = URL::fileURLWithPath("/books/en", true);
    const EncodingCase cases[] = {
        {"page 1.html", "file:///books/en/page%201.html"},
        {"a:b@c!$&'()*+,;=", "file:///books/en/a:b@c!$&'()*+,;="},  // what a path may hold stays
        {"q?x#y%", "file:///books/en/q%3Fx%23y%25"},
        {"a\0b"sv, "file:///books/en/a%00b"},  // not cut at the NUL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(folder.URLByAppendingPathComponent(c.text).absoluteString(), c.expected);
    }
}

}  // namespace
}  // namespace qv::foundation
