/*
 * Feeds property lists in XML, binary and old text form to readPropertyListData and
 * readPropertyListFile, then compares the resulting Value or checks that the input is refused.
 * Well-formed samples come from literals, from plistutil and from a Value's own description. Odd
 * or broken binary lists are assembled byte by byte: binaryOfObjects lays out encoded objects with
 * their offset table and trailer, and binaryOfArrays encodes graphs, such as those of chain, for
 * it. The optional format argument is an output that reports which encoding was read.
 */
#include "qv/core/PropertyList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::core {
namespace {

using qv::testsupport::TempDirectory;

// Must stay in step with expectedSample(). The integer under "big" is 2^53 + 1, which a double
// cannot hold, so a reader that passed integers through floating point would return a different
// number.
constexpr const char* sampleXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>org.example.kit</string>
  <key>count</key><integer>-42</integer>
  <key>big</key><integer>9007199254740993</integer>
  <key>ratio</key><real>0.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>bytes</key><data>AAH/</data>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
  <key>unicode</key><string>caf&#233; &#x20AC;</string>
  <key>list</key><array><string>a</string><dict/><array/></array>
</dict>
</plist>
)";

// Shared by the XML and the binary check, so both encodings must give the same values and types.
// The date is 599529600 seconds after the start of 2001, which is 2020-01-01 GMT.
Value expectedSample() {
    return Value(Dictionary{
        {"CFBundleIdentifier", Value("org.example.kit")},
        {"count", Value(-42)},
        {"big", Value(9007199254740993LL)},
        {"ratio", Value(0.5)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"bytes", Value(Data{0x00, 0x01, 0xFF})},
        {"when", Value(Date(599529600.0))},
        {"unicode", Value("caf\xC3\xA9 \xE2\x82\xAC")},
        {"list", Value(Array{Value("a"), Value(Dictionary{}), Value(Array{})})},
    });
}

TEST(PropertyList, ReadsXMLAndBinaryMadeByAnotherTool) {
    TempDirectory directory;
    const std::string xmlPath = directory.write("sample.plist", sampleXML);
    const std::string binaryPath = directory / "sample.bplist";
    ASSERT_EQ(qv::testsupport::runProgram({PLISTUTIL_PATH, "-i", xmlPath, "-o", binaryPath, "-f", "bin"}).exitStatus,
              0);
    // Makes sure the tool really wrote the binary form; otherwise the second half of the test
    // could read XML again.
    ASSERT_EQ(qv::testsupport::readFile(binaryPath).substr(0, 8), "bplist00");

    PropertyListFormat format{};
    const auto fromXML = readPropertyListFile(xmlPath, &format);
    ASSERT_TRUE(fromXML);
    EXPECT_EQ(format, PropertyListFormat::XML);
    EXPECT_EQ(*fromXML, expectedSample()) << fromXML->description();

    // format still holds XML from the first read, so the Binary check below passes only if this
    // call sets it anew.
    const auto fromBinary = readPropertyListFile(binaryPath, &format);
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(format, PropertyListFormat::Binary);
    EXPECT_EQ(*fromBinary, expectedSample()) << fromBinary->description();
}

// The sample holds strings, data, arrays and dictionaries but no numbers: a bare 1 in this form
// reads back as the string "1", so a number might not compare equal after the round trip.
TEST(PropertyList, OldTextFormReadsBackItsOwnDescription) {
    // The description of a Value is written in the old text form.
    const Value sample = Value(Dictionary{
        {"name", Value("org.example.kit")},
        {"spaced", Value("two words, \"quoted\"\tand\nlines")},
        {"bytes", Value(Data{0x00, 0x01, 0xFF, 0x10, 0x20})},
        {"list", Value(Array{Value("a"), Value(Dictionary{{"k", Value("v")}}), Value(Array{})})},
    });
    PropertyListFormat format{};
    const auto parsed = readPropertyListData(sample.description(), &format);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(format, PropertyListFormat::OpenStep);
    EXPECT_EQ(*parsed, sample);
}

TEST(PropertyList, OldTextFormDetails) {
    struct Case {
        const char* text;
        Value expected;
    };
    // A list of "key = value;" pairs without braces reads as a dictionary, and a comma may follow
    // the last array item. \UD83D\UDE00 is a surrogate pair that becomes one character, and \101
    // is octal for 65, "A". The <*...> forms carry typed values: 01:00 at +0100 is midnight GMT,
    // hence Date(0).
    const Case cases[] = {
        {"// comment\n{ a = 1; /* inline */ b = (x, y,); }",
         Value(Dictionary{{"a", Value("1")}, {"b", Value(Array{Value("x"), Value("y")})}})},
        {"\"greeting\" = \"caf\\U00e9 \\UD83D\\UDE00 \\101\";\nplain = 'single';",
         Value(Dictionary{{"greeting", Value("caf\xC3\xA9 \xF0\x9F\x98\x80 A")}, {"plain", Value("single")}})},
        {"<0a ff>", Value(Data{0x0A, 0xFF})},
        {"( <*I-12>, <*R1.5>, <*BY>, <*D2001-01-01 01:00:00 +0100> )",
         Value(Array{Value(-12), Value(1.5), Value(true), Value(Date(0))})},
        {"bare", Value("bare")},
        {"{}", Value(Dictionary{})},
    };
    for (const auto& testCase : cases) {
        const auto parsed = readPropertyListData(std::string_view(testCase.text));
        ASSERT_TRUE(parsed) << testCase.text;
        EXPECT_EQ(*parsed, testCase.expected) << testCase.text << "\n" << parsed->description();
    }
}

TEST(PropertyList, RejectsBrokenInputInEveryEncoding) {
    // 100000 nested arrays, properly closed, so depth is the only reason to refuse them. A reader
    // that recursed without a limit could exhaust the stack and end the whole test run.
    const std::string deep = std::string(100000, '(') + std::string(100000, ')');
    for (std::string_view bad :
         {std::string_view(""), std::string_view("   "), std::string_view("{ a = 1 }"), std::string_view("{ a = 1; "),
          std::string_view("(a b)"), std::string_view("<0a f>"), std::string_view("\"open"), std::string_view("a b"),
          std::string_view("<*Ix>"), std::string_view("bplist00garbage"),
          std::string_view("<?xml version=\"1.0\"?><plist><dict><key>a</key>"), std::string_view(deep)}) {
        // The message is cut to 40 characters because the deep input is 200000 long.
        EXPECT_FALSE(readPropertyListData(bad)) << bad.substr(0, 40);
    }
    TempDirectory directory;
    // The two failures are told apart by code: a file that cannot be read keeps its system error,
    // while one that is read but not understood gives EINVAL. Both texts name the file.
    const auto missing = readPropertyListFile(directory / "missing.plist");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), ENOENT);
    EXPECT_NE(missing.error().text().find("missing.plist: No such file or directory"), std::string::npos);
    const auto empty = readPropertyListFile(directory.write("empty.plist", ""));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().code(), EINVAL);
    EXPECT_NE(empty.error().text().find("empty.plist is not a property list"), std::string::npos);
}

}  // namespace
}  // namespace qv::core

namespace qv::core {
namespace {

void putBigEndian(std::string& bytes, std::uint64_t number, int size) {
    // Starts at the highest of the size bytes and works down: 258 in 4 bytes uses shifts 24, 16, 8
    // and 0 and gives 00 00 01 02. Higher bytes of a number that does not fit are dropped.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) bytes += static_cast<char>(number >> shift & 0xFF);
}

// A binary property list of the given encoded objects, references of
// referenceSize bytes; object 0 is the top.
std::string binaryOfObjects(const std::vector<std::string>& objects, int referenceSize) {
    std::string bytes = "bplist00";
    // Offsets count from the start of the file, so the first object, right after the 8-byte
    // header, is at 8.
    std::vector<std::uint32_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += object;
    }
    // Taken before the offsets are appended, since the trailer must give the place where the table
    // starts.
    const std::uint64_t table = bytes.size();
    for (const auto offset : offsets) putBigEndian(bytes, offset, 4);
    // The trailer begins here and is 32 bytes long: 6 unused, two one-byte sizes and three 8-byte
    // numbers. Readers find it from the end of the file, so nothing may follow it.
    bytes.append(6, '\0');
    bytes += static_cast<char>(4);  // offset size
    bytes += static_cast<char>(referenceSize);
    putBigEndian(bytes, objects.size(), 8);
    putBigEndian(bytes, 0, 8);
    putBigEndian(bytes, table, 8);
    return bytes;
}

// A binary property list whose objects are all arrays; arrays[i] lists the
// objects array i refers to.
std::string binaryOfArrays(const std::vector<std::vector<std::uint32_t>>& arrays) {
    std::vector<std::string> objects;
    for (const auto& references : arrays) {
        // The high half of the marker says array and the low half is the count, so two references
        // give 0xA2. A low half of 15 would mean that the count follows separately.
        std::string object(1, static_cast<char>(0xA0 | references.size()));  // fewer than 15 items here
        for (const auto reference : references) putBigEndian(object, reference, 4);
        objects.push_back(object);
    }
    return binaryOfObjects(objects, 4);
}

// Array i refers fanOut times to array i + 1, and the last one is empty: chain(3, 2) is {1, 1},
// {2, 2}, {}. Comparing index + 1 with length, not index with length - 1, keeps a length of 0 from
// wrapping round.
std::vector<std::vector<std::uint32_t>> chain(std::uint32_t length, int fanOut) {
    std::vector<std::vector<std::uint32_t>> arrays(length);
    for (std::uint32_t index = 0; index + 1 < length; ++index) arrays[index].assign(fanOut, index + 1);
    return arrays;
}

TEST(PropertyList, RefusesHostileNestingCyclesAndExpansion) {
    // Positive controls: the same shapes, small, do parse.
    const auto shallow = readPropertyListData(binaryOfArrays(chain(3, 2)));
    ASSERT_TRUE(shallow);
    // Three stored objects expand to 1 + 2 + 4 = 7 arrays, because a shared object is written out
    // at each reference to it.
    EXPECT_EQ(*shallow,
              Value(Array{Value(Array{Value(Array{}), Value(Array{})}), Value(Array{Value(Array{}), Value(Array{})})}));
    EXPECT_TRUE(readPropertyListData(binaryOfArrays(chain(100, 1))));

    EXPECT_FALSE(readPropertyListData(binaryOfArrays(chain(600, 1))));  // too deep
    // Depth cannot be the reason here, as 100 levels were accepted above. The file is small but
    // doubles at each level, so the reader has to limit the expanded size as well as the nesting.
    EXPECT_FALSE(readPropertyListData(binaryOfArrays(chain(60, 2))));   // 2^60 objects once expanded
    EXPECT_FALSE(readPropertyListData(binaryOfArrays({{1}, {0}})));     // a cycle

    // Even levels are arrays and odd ones dictionaries, so both kinds of container count towards
    // the depth. The second loop runs backwards to close them in reverse order: depth 2 gives
    // array, dict, the empty array, then the ends of dict and array.
    auto nestedXML = [](int depth) {
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int level = 0; level < depth; ++level) text += level % 2 ? "<dict><key>k</key>" : "<array>";
        text += "<array/>";
        for (int level = depth - 1; level >= 0; --level) text += level % 2 ? "</dict>" : "</array>";
        return text + "</plist>";
    };
    EXPECT_TRUE(readPropertyListData(nestedXML(100)));
    EXPECT_FALSE(readPropertyListData(nestedXML(200000)));
}

}  // namespace
}  // namespace qv::core

namespace qv::core {
namespace {

// Object encodings other tools rarely write, and broken ones; references are
// one byte, so "\x01" refers to the second object.
TEST(PropertyList, BinaryObjectKinds) {
    using namespace std::string_literals;
    // The first object is the top one, and the others are reached by their index from there.
    struct Case {
        std::vector<std::string> objects;
        Value expected;
    };
    // The s suffix keeps the zero bytes, at which a plain C string would end. The low half of an
    // integer marker is a power of two: 0x13 means 2^3 = 8 bytes. A dictionary lists its key
    // references before its value references, so D2 01 01 02 03 pairs key 1 with objects 2 and 3,
    // and the later value, 6, wins. In 5F 10 10 the count is itself an integer object, 16.
    const Case cases[] = {
        {{"\xC2\x01\x02"s, "\x10\x05"s, "\x08"s}, Value(Array{Value(5), Value(false)})},  // a set reads as an array
        {{"\x14\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\x01\x02"s}, Value(258)},  // low 64 bits
        {{"\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE"s}, Value(-2)},
        {{"\x22\x3F\xC0\x00\x00"s}, Value(1.5)},
        {{"\x33\x3F\xF4\x00\x00\x00\x00\x00\x00"s}, Value(Date(1.25))},
        {{"\x33\x41\xE6\x5A\x0B\xC0\x08\x00\x00"s}, Value(Date(3000000000.25))},  // past 32-bit seconds
        {{"\x81\x01\x02"s}, Value(Dictionary{{"CF$UID", Value(258)}})},
        {{"\xD2\x01\x01\x02\x03"s, "\x51k"s, "\x10\x05"s, "\x10\x06"s}, Value(Dictionary{{"k", Value(6)}})},
        // A surrogate pair, a lone surrogate, then "A".
        {{"\x64\xD8\x3D\xDE\x00\xD8\x00\x00\x41"s},
         Value("\xF0\x9F\x98\x80\xEF\xBF\xBD"
               "A")},
        {{"\x5F\x10\x10" + std::string(16, 'a')}, Value(std::string(16, 'a'))},  // a count that follows the marker
    };
    for (const auto& testCase : cases) {
        PropertyListFormat format{};
        const auto parsed = readPropertyListData(binaryOfObjects(testCase.objects, 1), &format);
        ASSERT_TRUE(parsed) << testCase.expected.description();
        EXPECT_EQ(format, PropertyListFormat::Binary);
        EXPECT_EQ(*parsed, testCase.expected) << parsed->description();
    }

    // Header, offset table and trailer are well formed for each of these, so the refusal comes
    // from the objects themselves. Some literals are split because a hex escape takes in all hex
    // digits that follow: "\x73abc" would be read as one number.
    const std::vector<std::string> broken[] = {
        {"\xA1\x01"s, "\x00"s},  // null has no property-list form
        {"\x0F"s},               // fill byte
        {"\x73"
         "abc"s},                                     // unknown kind
        {"\xD1\x01\x02"s, "\x10\x05"s, "\x10\x06"s},  // a key that is not a string
        {"\xA1\x05"s, "\x10\x05"s},                   // a reference past the last object
        {"\x55"
         "ab"s},                     // a string longer than the data
        {"\x4F\x13"s},               // a count whose bytes are missing
        {"\xA2\x01"s, "\x10\x05"s},  // references running into the offset table
    };
    for (const auto& objects : broken) {
        EXPECT_FALSE(readPropertyListData(binaryOfObjects(objects, 1))) << ::testing::PrintToString(objects);
    }
    std::string outside = binaryOfObjects({"\x10\x05"s}, 1);
    // The last byte before the 32-byte trailer is the low byte of the only offset. It turns 8 into
    // 127, while the whole file has just 8 + 2 + 4 + 32 = 46 bytes.
    outside[outside.size() - 32 - 1] = 0x7F;  // the object's offset points past the objects
    EXPECT_FALSE(readPropertyListData(outside));
}

// Bytes that are not UTF-8 never become a string, in keys or values, in any encoding, nor pass
// unnoticed elsewhere in an XML document; the same lists with the bytes of "é" in their place read.
TEST(PropertyList, InvalidUTF8IsNoString) {
    using namespace std::string_literals;
    const std::string valid = "\xC3\xA9";
    // Four ways to be invalid: a byte UTF-8 never uses, a sequence cut short, an overlong form of
    // "/", and an encoded surrogate.
    const std::string invalid[] = {"\xFF"s, "\xC3"s, "\xC0\xAF"s, "\xED\xA0\x80"s};
    // Each function sets the same bytes into one kind of document. The second puts them in an XML
    // comment and an attribute, which yield no value of their own, so checking just the finished
    // strings would miss them.
    const std::function<std::string(const std::string&)> encodings[] = {
        [](const std::string& text) {
            return "<?xml version=\"1.0\"?><plist><dict><key>k" + text + "</key><string>v" + text +
                   "</string></dict></plist>";
        },
        [](const std::string& text) {
            return "<?xml version=\"1.0\"?><plist><!-- " + text + " --><string b='" + text + "'>v</string></plist>";
        },
        [](const std::string& text) { return "{ \"k" + text + "\" = \"v" + text + "\"; }"; },
        // One ASCII-marked string, "Q" and the bytes.
        [](const std::string& text) {
            // The count in the marker includes the "Q": the two bytes of "é" give 0x53. The
            // longest sample has three bytes, so the count stays below 15.
            return binaryOfObjects({static_cast<char>(0x50 | (1 + text.size())) + "Q"s + text}, 1);
        },
        // The same as a dictionary's key.
        [](const std::string& text) {
            return binaryOfObjects({"\xD1\x01\x02"s, static_cast<char>(0x50 | text.size()) + text, "\x09"s}, 1);
        },
    };
    for (const auto& encode : encodings) {
        // The valid bytes go first: if they read, the refusals that follow are due to the bytes
        // and not to the document around them.
        EXPECT_TRUE(readPropertyListData(encode(valid))) << encode(valid);
        for (const auto& bytes : invalid) EXPECT_FALSE(readPropertyListData(encode(bytes))) << encode(bytes);
    }
}

}  // namespace
}  // namespace qv::core
