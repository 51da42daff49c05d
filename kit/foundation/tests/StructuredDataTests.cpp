/*
 * Reads one dictionary from XML, binary and the old text form and compares each result with
 * expectedList(), adjusted where the text form can't carry a type. Other tests cover quoted paths,
 * symbolic links and the failures that must give no value. The JSON reader is held to the same
 * rules: a top-level kind can be demanded, and a mismatch is treated like unreadable input.
 */
#include <QVKit/QVStructuredData.h>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv::kit;
using qv::core::Value;
using qv::testsupport::bytesOf;
using qv::testsupport::TempDirectory;
using qv::testsupport::writeFile;

namespace {

// Has one entry for each type that expectedList() holds, so the two must be changed together.
const char* xmlList = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>Grün</string>
  <key>count</key><integer>3</integer>
  <key>ratio</key><real>0.5</real>
  <key>on</key><true/>
  <key>items</key><array><string>a</string><string>b</string></array>
  <key>bytes</key><data>AAEC</data>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
</dict>
</plist>
)";

// The same entries as xmlList apart from the date. The unquoted words a and b are strings too.
const char* textList = R"({
  name = "Grün";
  count = 3;
  ratio = 0.5;
  on = 1;
  items = (a, b);
  bytes = <000102>;
})";

// Builds a new value on each call, so a test may edit its copy without affecting the others. The
// date is 2020-01-01 at midnight UTC: 18262 days after 1970 began, times 86400 seconds.
Value expectedList() {
    return Value(qv::core::Dictionary{
        {"name", Value("Grün")},
        {"count", Value(3)},
        {"ratio", Value(0.5)},
        {"on", Value(true)},
        {"items", Value(qv::core::Array{Value("a"), Value("b")})},
        {"bytes", Value(qv::core::Data{0, 1, 2})},
        {"when", Value(qv::core::Date::dateWithTimeIntervalSince1970(1577836800.0))},
    });
}

}  // namespace

TEST(PropertyLists, XMLAndBinaryFromAnotherToolReadTheSame) {
    TempDirectory directory;
    writeFile(directory / "list.plist", xmlList);
    const auto fromXML = readPropertyList(directory / "list.plist", Kind::Dictionary);
    ASSERT_TRUE(fromXML);
    EXPECT_EQ(*fromXML, expectedList());

#ifdef QVKIT_TEST_PLISTUTIL
    // The binary file comes from a separate program, so an error shared by a writer and reader of
    // our own could not hide.
    ASSERT_EQ(qv::testsupport::runProgram(
                  {QVKIT_TEST_PLISTUTIL, "-i", directory / "list.plist", "-o", directory / "list.bplist", "-f", "bin"})
                  .exitStatus,
              0);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // Without it, a file left in XML would pass as binary.
    ASSERT_EQ(qv::testsupport::readFile(directory / "list.bplist").rfind("bplist00", 0), 0u);
    EXPECT_EQ(readPropertyList(directory / "list.bplist"), expectedList());
#else
    // The XML checks have already run here; only the binary ones are skipped.
    GTEST_SKIP() << "plistutil (libplist-utils) not found at configure time";
#endif
}

TEST(PropertyLists, OldTextForm) {
    auto expected = expectedList();
    expected.dictionary()->erase("when");  // the text form has no dates
    // The text form keeps every leaf as a string or data, as the platform reads it.
    (*expected.dictionary())["count"] = Value("3");
    (*expected.dictionary())["ratio"] = Value("0.5");
    (*expected.dictionary())["on"] = Value("1");
    EXPECT_EQ(readPropertyListData(bytesOf(textList)), expected);
}

TEST(PropertyLists, PathsMayBeQuotedAndGoThroughSymbolicLinks) {
    TempDirectory directory;
    writeFile(directory / "list.plist", xmlList);
    ASSERT_EQ(::symlink((directory / "list.plist").c_str(), (directory / "link.plist").c_str()), 0);
    // No file has quotes in its name, so the read works only if the surrounding pair is removed
    // first.
    EXPECT_EQ(readPropertyList("\"" + (directory / "link.plist") + "\""), expectedList());
    EXPECT_EQ(readPropertyList("'" + (directory / "list.plist") + "'"), expectedList());
}

TEST(PropertyLists, FailuresAndKindChecksGiveNone) {
    TempDirectory directory;
    writeFile(directory / "empty.plist", "");
    // Starts as a valid list but stops after a key, without its value or the closing tags.
    writeFile(directory / "bad.plist", "<?xml version=\"1.0\"?><plist><dict><key>x</key>");
    // A well-formed list in the text form, so the empty results below come from the kind check,
    // not from parsing.
    writeFile(directory / "array.plist", "(1, 2)");
    EXPECT_EQ(readPropertyList(directory / "missing.plist"), std::nullopt);
    EXPECT_EQ(readPropertyList(directory / "empty.plist"), std::nullopt);
    EXPECT_EQ(readPropertyList(directory / "bad.plist"), std::nullopt);
    EXPECT_EQ(readPropertyList(directory / "array.plist", Kind::Dictionary), std::nullopt);
    EXPECT_TRUE(readPropertyList(directory / "array.plist", Kind::Array));
    // A plain array does not satisfy a request for a mutable one.
    EXPECT_EQ(readPropertyList(directory / "array.plist", Kind::MutableArray), std::nullopt);
    EXPECT_EQ(readPropertyList(directory / "array.plist", Kind::Set), std::nullopt);
    EXPECT_EQ(readPropertyListData({}), std::nullopt);
}

TEST(JSON, BareValuesAndKindChecks) {
    EXPECT_EQ(readJSONData(bytesOf("\"text\"")), Value("text"));
    // The kind check applies to bare values as well, not only to containers.
    EXPECT_EQ(readJSONData(bytesOf("\"text\""), Kind::Dictionary), std::nullopt);
    EXPECT_EQ(readJSONData(bytesOf("12")), Value(12));
    // A JSON null is a successful read that holds a none value; std::nullopt is kept for failures.
    const auto null = readJSONData(bytesOf("null"));
    ASSERT_TRUE(null);
    EXPECT_TRUE(null->isNone());

    const auto body = readJSONData(bytesOf(R"({"bind-value":"prefs.name","value":[1,2.5,true]})"), Kind::Dictionary);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body->find("bind-value"), Value("prefs.name"));
    EXPECT_EQ(readJSONData(bytesOf("[1]"), Kind::Array), Value(qv::core::Array{Value(1)}));
    EXPECT_EQ(readJSONData(bytesOf("[1]"), Kind::Dictionary), std::nullopt);
    EXPECT_EQ(readJSONData(bytesOf("{\"a\":")), std::nullopt);
    EXPECT_EQ(readJSONData({}), std::nullopt);
}
