/*
 * Feeds XML text to the property list reader and checks the value that comes back, or that none
 * does. One helper wraps a body in the usual header and plist element, for cases about a single
 * value; cases about the outer structure pass whole documents instead. Both go through a second
 * helper, which also checks the detected format whenever a value was read. The tests cover
 * accepted values, accepted document shapes, malformed input and the nesting limit.
 */
#include "qv/core/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qv::core {
namespace {

// The newlines around the body mean that each wrapped case also relies on whitespace being skipped
// between the plist tags and the value.
std::string document(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           std::string(body) + "\n</plist>\n";
}

std::optional<Value> readXML(std::string_view text) {
    // Starting from a format other than XML exposes a reader that accepts the text but never sets
    // format. After a failed read the format is not looked at, since many callers expect that
    // failure.
    PropertyListFormat format = PropertyListFormat::OpenStep;
    auto value = readPropertyListData(text, &format);
    if (value) {
        EXPECT_EQ(format, PropertyListFormat::XML) << text;
    }
    return value;
}

// Text is gathered across markup: comments and processing instructions vanish without splitting
// the string, and a CDATA section is taken literally, so its &amp; stays five characters. Blanks
// inside a string are kept, while those inside data, integers and empty booleans are ignored.
// Attributes are skipped with regard to their quotes, so a "/>" inside one does not end the tag.
TEST(XMLPropertyList, ReadsEveryElementKind) {
    struct Case {
        std::string body;
        Value expected;
    };
    // Some expected numbers need working out. 0x1F is hexadecimal 31, but 010 is decimal 10, not
    // octal 8. The real 1e400 exceeds a double and becomes infinity. Dates count seconds from
    // 2001-01-01 UTC: 2020-01-01 lies 19 * 365 + 4 leap days = 6939 days later, and 6939 * 86400 =
    // 599529600.
    const Case cases[] = {
        {"<string>&lt;&gt;&amp;&quot;&apos; &#65;&#x42;&#233;&#x1F600;</string>",
         Value("<>&\"' AB\xC3\xA9\xF0\x9F\x98\x80")},
        {"<string>a<![CDATA[<b>&amp;]]>c</string>", Value("a<b>&amp;c")},
        {"<string>a<!-- note -->b<?target data?>c</string>", Value("abc")},
        {"<string>  kept  \n</string>", Value("  kept  \n")},
        {"<array><string/><string></string><key/><dict/><dict></dict><array/><data/><data>\n</data></array>",
         Value(Array{Value(""), Value(""), Value(""), Value(Dictionary{}), Value(Dictionary{}), Value(Array{}),
                     Value(Data{}), Value(Data{})})},
        {"<array><key>a key</key></array>", Value(Array{Value("a key")})},  // a key outside a dictionary is a string
        {"<data>\n\tAAH/\n\tZm9v\n</data>", Value(Data{0x00, 0x01, 0xFF, 'f', 'o', 'o'})},
        {"<data>Zg==</data>", Value(Data{'f'})},
        {"<array><true/><false/><true></true><false> </false></array>",
         Value(Array{Value(true), Value(false), Value(true), Value(false)})},
        // Integers above the signed range wrap into it, as binary lists store them.
        {"<array><integer>9223372036854775807</integer><integer>-9223372036854775808</integer>"
         "<integer>9223372036854775808</integer><integer>18446744073709551615</integer>"
         "<integer> +7 </integer><integer>-0</integer><integer>0x1F</integer><integer>010</integer></array>",
         Value(Array{Value(INT64_MAX), Value(INT64_MIN), Value(INT64_MIN), Value(-1), Value(7), Value(0), Value(31),
                     Value(10)})},
        {"<array><real>0.5</real><real>-1e3</real><real>3</real><real>inf</real><real>-inf</real><real>1e400</real>"
         "<real>+2.5</real></array>",
         Value(Array{Value(0.5), Value(-1000.0), Value(3.0), Value(INFINITY), Value(-INFINITY), Value(INFINITY),
                     Value(2.5)})},
        {"<array><date>2020-01-01T00:00:00Z</date><date>2001-01-01T00:00:01Z</date>"
         "<date>1900-03-01T12:30:15Z</date><date>3000-01-01T00:00:00Z</date><date>2024-02-29T23:59:59Z</date></array>",
         Value(Array{Value(Date(599529600.0)), Value(Date(1.0)), Value(Date(-3182153385.0)), Value(Date(31525372800.0)),
                     Value(Date(730943999.0))})},
        // A repeated key keeps its last value.
        {"<dict><key>k</key><integer>1</integer><key>&lt;k&gt;</key><true/><key/><false/>"
         "<key>k</key><array><integer>2</integer></array></dict>",
         Value(Dictionary{{"k", Value(Array{Value(2)})}, {"<k>", Value(true)}, {"", Value(false)}})},
        {"<dict >\n  <!-- c --> <key a='1'>x</key >\n  <string b=\"/>\">y</string>\n</dict >",
         Value(Dictionary{{"x", Value("y")}})},
    };
    for (const auto& testCase : cases) {
        const auto parsed = readXML(document(testCase.body));
        // ASSERT rather than EXPECT, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << testCase.body;
        EXPECT_EQ(*parsed, testCase.expected) << testCase.body << "\n" << parsed->description();
    }
    // NaN is unequal even to itself, so it cannot stand in the table above, which compares with
    // ==.
    const auto notANumber = readXML(document("<real>nan</real>"));
    ASSERT_TRUE(notANumber && notANumber->number());
    EXPECT_TRUE(std::isnan(*notANumber->number()));
}

TEST(XMLPropertyList, ReadsEveryDocumentShape) {
    // Every document holds the same value, so only the wrapping varies: the plist element may be
    // absent, and a byte order mark or blanks may come first. In the DOCTYPE case the "]>" inside
    // the quoted entity must not end the declaration, and the lone apostrophe inside the comment
    // must not open a quoted string.
    const std::string_view documents[] = {
        "<plist><true/></plist>",
        "<?xml version=\"1.0\"?><true/>",  // a bare value at the top
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<plist version='1.0'><true/></plist>\n",
        "  <!DOCTYPE plist [ <!ENTITY e \"]>\"> <!-- ' --> ]>\n<plist><true/></plist>",
        "<?xml version=\"1.0\"?><!-- before --><?xml-stylesheet href=\"a\"?><plist><!-- in --><true/><?pi?></plist "
        "><!-- after -->\n",
    };
    for (const auto text : documents) {
        const auto parsed = readXML(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, Value(true)) << text;
    }
}

TEST(XMLPropertyList, MalformedDocumentsGiveNone) {
    // Near misses of accepted input mark the edges. 18446744073709551616 is 2^64, one more than
    // the largest integer accepted above, and -9223372036854775809 is one below the smallest.
    // 2020-02-30 has the right form but names no real day. Zg fails where Zg== was read as one
    // byte, and padding followed by more Base64 fails too.
    const std::string_view bodies[] = {
        "<array><true/>",                         // unclosed element
        "<array><true/></dict>",                  // mismatched end tag
        "<string>a</strings>",                    //
        "<array><foo/></array>",                  // unknown element
        "<array><plist><true/></plist></array>",  //
        "<dict><key>a</key></dict>",              // a key without a value
        "<dict><true/></dict>",                   // a value without a key
        "<array>text<true/></array>",             // text outside elements
        "<array><![CDATA[x]]></array>",           //
        "<true/><false/>",                        // two values
        "<string>&nbsp;</string>",                // undefined entities
        "<string>&ltx;</string>",                 //
        "<string>a & b</string>",                 //
        "<string>&#0;</string>",                  // references to no character
        "<string>&#xD800;</string>",              //
        "<string>&#x110000;</string>",            //
        "<string>&#x;</string>",                  //
        "<string>a<b/>c</string>",                // an element inside text
        "<string><![CDATA[open</string>",         // unterminated sections
        "<string>a<!-- open</string>",            //
        "<true>yes</true>",                       //
        "<integer></integer>",                    // integers: empty, junk, out of range
        "<integer/>",                             //
        "<integer>abc</integer>",                 //
        "<integer>12345678901234567890123</integer>",
        "<integer>12abc</integer>",                 //
        "<integer>1.5</integer>",                   //
        "<integer>--5</integer>",                   //
        "<integer>18446744073709551616</integer>",  //
        "<integer>-9223372036854775809</integer>",  //
        "<real></real>",                            // reals
        "<real>1.5x</real>",                        //
        "<real>1,5</real>",                         //
        "<real>abc</real>",                         //
        "<date>not a date</date>",                  //
        "<date>2020-01-01T00:00:00</date>",         // dates not in the one written form
        "<date>2020-01-01T00:00:00.5Z</date>",      //
        "<date>2020-02-30T00:00:00Z</date>",        //
        "<date>2020-01-01</date>",                  //
        "<date/>",                                  //
        "<data>Zm9v*YmFy</data>",                   // Base64 with a foreign character
        "<data>Zg</data>",                          // or without its padding
        "<data>Zg==Zg==</data>",                    //
    };
    for (const auto body : bodies) EXPECT_FALSE(readXML(document(body))) << body;

    // These go in whole because their faults lie outside the value: a plist element holding
    // nothing, stray text or a second value after the end, an unclosed header, comment or element,
    // and a misspelt end tag.
    const std::string_view documents[] = {
        "<?xml version=\"1.0\"?><plist></plist>",
        "<?xml version=\"1.0\"?><plist/>",
        "<plist><true/></plist>junk",
        "<plist><true/></plist><false/>",
        "<plist><true/>",
        "<?xml version=\"1.0\"?><plist>",
        "<plist> x </plist>",
        "<plist><true/></plst>",
        "<?xml version=\"1.0\"?>text<plist><true/></plist>",
        "<?xml version=\"1.0\"",
        "<?xml version=\"1.0 encoding=\"UTF-8\"?><plist><true/></plist>",
        "<!-- open <plist><true/></plist>",
        "<!DOCTYPE plist [ <!ENTITY e \"x\"> ]><plist><string>&e;</string></plist>",  // declarations define nothing
        "<!DOCTYPE plist [ <!ENTITY e SYSTEM \"/etc/hostname\"> ]><plist><string>&e;</string></plist>",
        "<?xml version=\"1.0\"?><plist><arr",
    };
    for (const auto text : documents) EXPECT_FALSE(readXML(text)) << text;
}

TEST(XMLPropertyList, RefusesDeepNestingWithoutRecursing) {
    auto nested = [](std::size_t levels) {
        std::string text = "<plist>";
        // Even levels open an array and odd ones a dictionary, so both kinds count towards the
        // limit. nested(2) gives <plist><array><dict><key>k</key><true/></dict></array></plist>.
        for (std::size_t level = 0; level < levels; ++level) text += level % 2 ? "<dict><key>k</key>" : "<array>";
        text += "<true/>";
        // End tags go in reverse order. The decrement sits in the test so that the unsigned
        // counter runs from levels - 1 down to 0 and stops; a test of level >= 0 would hold
        // forever.
        for (std::size_t level = levels; level-- > 0;) text += level % 2 ? "</dict>" : "</array>";
        return text + "</plist>";
    };
    // The innermost value of n containers stands at depth n; the limit holds for depths below it.
    EXPECT_TRUE(readXML(nested(511)));
    // One container more than the accepted 511 puts the innermost value at depth 512, so the two
    // checks pin the limit from both sides.
    EXPECT_FALSE(readXML(nested(512)));
    // A reader that recursed once per level would be likely to exhaust the stack here; an ordinary
    // empty result is expected however deep the input goes.
    EXPECT_FALSE(readXML(nested(1000000)));
    // Here no element is ever closed, so the reader has to give up on a million open dictionaries
    // without help from a matching end tag.
    std::string unclosed = "<plist>";
    for (int level = 0; level < 1000000; ++level) unclosed += "<dict><key>k</key>";
    EXPECT_FALSE(readXML(unclosed));
}

}  // namespace
}  // namespace qv::core
