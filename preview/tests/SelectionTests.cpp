// The preview's parse keeps only what the stylesheet can show: the rules must match the
// stylesheet, and every report, of whatever shape, must give the same page byte for byte from
// the kept part as from the whole document.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PreviewSelection.h"
#include "ReportNamespaces.h"
#include "testsupport/Files.h"
#include "xml/XMLStreamParser.h"
#include "xslt/XSLTStylesheet.h"

namespace qv::preview {
namespace {

using namespace selection;

// Both files of rules are compared as plain text, so a limit in the stylesheet has to keep this
// exact spacing, quoting and attribute order to be found.
TEST(PreviewSelection, TheRulesMatchTheStylesheet) {
    const std::string stylesheet = testsupport::readFile(QV_PREVIEW_STYLESHEET_SOURCE);
    const std::pair<const char*, int> limits[] = {
        {"listLimit", kListLimit}, {"folderLimit", kFolderLimit}, {"volumeLimit", kVolumeLimit}};
    for (const auto& [name, value] : limits) {
        const std::string declared =
            std::string("<xsl:variable name=\"") + name + "\" select=\"" + std::to_string(value) + "\"/>";
        EXPECT_NE(stylesheet.find(declared), std::string::npos) << declared;
    }
    // Every cut the stylesheet makes is one the rules know of, and each they know is there.
    std::vector<bool> covered(stylesheet.size(), false);
    // Marks each character of the stylesheet that belongs to a known selection. The search resumes
    // one character after the last hit, so overlapping occurrences are marked too.
    for (const auto selectionText : kLimitedSelections) {
        std::size_t found = stylesheet.find(selectionText);
        EXPECT_NE(found, std::string::npos) << selectionText;
        for (; found != std::string::npos; found = stylesheet.find(selectionText, found + 1)) {
            for (std::size_t i = 0; i < selectionText.size(); ++i) covered[found + i] = true;
        }
    }
    // The stylesheet's source is XML, where a less-than sign inside an attribute is written as an
    // entity. A new cut has to use this spelling, with its single space, to be checked below.
    const std::string cut = "position() &lt;=";
    for (std::size_t at = stylesheet.find(cut); at != std::string::npos; at = stylesheet.find(cut, at + 1)) {
        // Testing the first character is enough: it is marked when the cut starts inside a known
        // selection. In the message, rfind gives npos when no line break comes before, and npos +
        // 1 wraps to 0, the start of the text.
        EXPECT_TRUE(covered[at]) << "a list cut the selection rules do not know: "
                                 << stylesheet.substr(stylesheet.rfind('\n', at) + 1, 120);
    }
}

// Reports of many shapes, from a seed: list lengths around every limit, ties, severities the
// stylesheet does not know, sizes that are no numbers, repeated sections, text and comments
// between entries.
std::string generatedReport(unsigned seed) {
    // Every draw below advances this one engine, so adding or removing a draw changes the rest of
    // the report for that seed. The standard fixes the engine's sequence but not how the
    // distributions use it, so another standard library may build another report from the same
    // seed.
    std::mt19937 random(seed);
    // Repeated values act as weights: {0, 1, 1, 2} gives 1 half the time. The list must not be
    // empty, as size() - 1 would wrap around.
    const auto pick = [&](std::initializer_list<int> choices) {
        return *(choices.begin() + std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random));
    };
    // Draws 0 to 99, so chance(20) holds for 0 to 19, twenty draws in a hundred.
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const int around[] = {0, 1, kListLimit - 1, kListLimit, kListLimit + 1, 2 * kListLimit + 7};
    // The bounds 0 and 5 are the first and last index of the array above; a length added there
    // needs a higher bound here.
    const auto listLength = [&] { return around[std::uniform_int_distribution<int>(0, 5)(random)]; };
    const auto filler = [&] { return chance(20) ? std::string("\n  <!-- note -->  text  ") : std::string("\n  "); };

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += std::string("<gd:report xmlns:gd=\"") + report_vocabulary::kGdNamespace + "\" xmlns:clearspace=\"" +
           report_vocabulary::kClearspaceNamespace + "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:qvsel=\"" +
           report_vocabulary::kSelectionNamespace + "\" gd:version=\"1\">";
    // Now and then a list carries counts of its own in the namespace the preview's parse writes
    // its counts in: both ways must add them up alike.
    const auto ownCounts = [&](const char* name) {
        // One list in ten gets the attribute, with "3" or "x" equally often; "x" is no number, so
        // the case of a count that cannot be added is met as well.
        return chance(10) ? std::string(" qvsel:") + name + "=\"" + (chance(50) ? "3" : "x") + "\"" : std::string();
    };
    xml += "<gd:metadata><dc:title>Report " + std::to_string(seed) +
           "</dc:title><dc:date>2026-12-18T10:00:00Z</dc:date><dc:description>Shapes</dc:description></gd:metadata>";
    // String comparison in XPath is case-sensitive, so "Critical" is a different severity from
    // "critical".
    const char* severities[] = {"critical", "warning", "notice", "", "Critical"};
    for (int sections = pick({0, 1, 1, 2}); sections > 0; --sections) {
        xml += "<gd:problems" + ownCounts("critical") + ">";
        // The length is drawn once, as the sum of two draws, so it can reach 4 * kListLimit + 14.
        // Numbering restarts in each section, so two sections repeat the same ids.
        for (int i = 0, n = listLength() + listLength(); i < n; ++i) {
            xml += filler();
            // Indexes into severities: critical and warning come up twice in seven each, the other
            // three once in seven.
            const char* severity = severities[pick({0, 0, 1, 1, 2, 3, 4})];
            // Five in a hundred problems have no severity attribute at all, a different case from
            // the empty one.
            xml += std::string("<gd:problem id=\"p") + std::to_string(i) + "\"" +
                   (chance(95) ? std::string(" severity=\"") + severity + "\"" : std::string()) +
                   " action=\"clean-caches\"><gd:summary>Problem " + std::to_string(i) +
                   "</gd:summary><gd:detail>Detail &amp; more</gd:detail><gd:advice>Advice</gd:advice></gd:problem>";
        }
        xml += "</gd:problems>";
    }
    for (int sections = pick({0, 1, 1, 2}); sections > 0; --sections) {
        // The counter runs down, so of two sections the first holds "Model 2" and the second
        // "Model 1"; a page that took the wrong one would differ.
        xml += "<gd:hardware" + ownCounts("temperature") + "><gd:computer name=\"host\" model=\"Model " + std::to_string(sections) + "\" serial=\"S\"/>";
        for (const char* list : {"processor", "graphics", "battery", "temperature", "memory"}) {
            for (int i = 0, n = listLength(); i < n; ++i) {
                xml += filler();
                // The conversion makes this a comparison of text; two const char pointers would be
                // compared by address.
                if (std::string(list) == "memory") {
                    xml += chance(70) ? "<gd:memory total-bytes=\"" + std::to_string(1000 + i) + "\" used-bytes=\"10\"/>"
                                      : "<gd:memory used-bytes=\"5\"/>";
                } else {
                    // All four kinds carry the same attributes, whether or not they suit the kind,
                    // so one line serves every list.
                    xml += std::string("<gd:") + list + " sensor=\"s" + std::to_string(i) + "\" celsius=\"40\" cores=\"4\"" +
                           " health-percent=\"90\" cycles=\"3\">" + list + " " + std::to_string(i) + "</gd:" + list + ">";
                }
            }
        }
        xml += "</gd:hardware>";
    }
    for (int sections = pick({0, 1, 1, 2}); sections > 0; --sections) {
        xml += "<gd:software>";
        for (int i = 0, n = pick({0, 1, kListLimit + 1}); i < n; ++i) {
            xml += "<gd:system name=\"System\" version=\"" + std::to_string(i) + "\" kernel=\"k\"/>";
        }
        // The first entry can say zero seconds, which is not the same as an entry without the
        // attribute.
        for (int i = 0, n = pick({0, 1, 2, kListLimit + 2}); i < n; ++i) {
            xml += chance(70) ? "<gd:uptime seconds=\"" + std::to_string(3600 * i) + "\"/>" : "<gd:uptime/>";
        }
        for (int groups = pick({1, 1, 3}); groups > 0; --groups) {
            xml += "<gd:applications" + ownCounts("application") + ">";
            // Halved lengths let several groups each stay below kListLimit and still pass it
            // together, as three groups of half the limit do.
            for (int i = 0, n = listLength() / pick({1, 2}); i < n; ++i) {
                xml += filler() + "<gd:application name=\"App " + std::to_string(i) + "\" version=\"1." +
                       std::to_string(i) + "\" running=\"" + (i % 3 ? "false" : "true") + "\"/>";
            }
            xml += "</gd:applications>";
        }
        xml += "</gd:software>";
    }
    // Spellings on which number readers disagree: C's strtod takes "1e3" as 1000 and "+4" as 4,
    // while the number grammar of XPath 1.0 has neither an exponent nor a plus sign.
    const char* odd[] = {"", "x", " 12 ", "-3", "1e3", "+4", "NaN", "0.5"};
    for (int sections = pick({0, 1, 1, 2}); sections > 0; --sections) {
        xml += "<clearspace:storage" + ownCounts("volume") + ">";
        for (int v = 0, volumes = pick({1, 2, kVolumeLimit, kVolumeLimit + 1, kVolumeLimit + 5}); v < volumes; ++v) {
            xml += filler() + "<clearspace:volume mount=\"/v" + std::to_string(v) +
                   "\" device=\"d\" filesystem=\"ext4\" capacity-bytes=\"1000000\" free-bytes=\"1000\">";
            const int folders = pick({0, 3, kFolderLimit, kFolderLimit + 1, 300});
            // The bounds are inclusive: a spread of 2 leaves the sizes 0, 1 and 2, so among 300
            // folders about a hundred share each. The choice among equals must then come out alike
            // from both trees.
            const int spread = pick({2, 10, 1000000});  // few distinct sizes: many ties
            for (int f = 0; f < folders; ++f) {
                xml += filler();
                // The indexes must cover odd exactly; a spelling added there needs its index here.
                const std::string blocks = chance(5) ? odd[pick({0, 1, 2, 3, 4, 5, 6, 7})]
                                                     : std::to_string(std::uniform_int_distribution<int>(0, spread)(random));
                // A few folders lack the size altogether, and a few hold text and a closing tag
                // instead of closing themselves.
                xml += "<clearspace:folder path=\"/v" + std::to_string(v) + "/f" + std::to_string(f) + "\"" +
                       (chance(97) ? " blocks=\"" + blocks + "\"" : std::string()) + (chance(3) ? ">inner</clearspace:folder>" : "/>");
            }
            for (int s = 0, scans = pick({0, 1, 1, kListLimit + 1}); s < scans; ++s) {
                xml += "<clearspace:scan root=\"/v" + std::to_string(v) + "\" finished=\"2026-12-18T10:00:00Z\" cancelled=\"" +
                       (s % 2 ? "true" : "false") + "\"/>";
            }
            xml += "</clearspace:volume>";
        }
        xml += "</clearspace:storage>";
    }
    xml += "\n</gd:report>\n";
    return xml;
}

// Gives null when finish() yields no document, so callers check before they use the result.
XMLDocumentPtr parsed(const std::string& xml, XMLStreamParser::Build build) {
    XMLStreamParser parser({}, build);
    // In uneven pieces, as windows of an unpacked file arrive.
    for (std::size_t at = 0; at < xml.size(); at += 7777) {
        // The view points into xml without copying, and substr shortens the last piece. The cuts
        // fall anywhere, also inside a tag or a name.
        const auto piece = std::string_view(xml).substr(at, 7777);
        // A refused piece ends the feeding, but finish() is still called, and its result decides
        // what is returned.
        if (!parser.feed(core::ByteView(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()))) break;
    }
    auto document = parser.finish();
    return document ? *document : nullptr;
}

std::string page(const XSLTStylesheet& stylesheet, const XMLDocument& document, const XSLTParameters& parameters) {
    // A failed transformation becomes a fixed text, so a failure on one side only shows up as a
    // difference between the pages.
    const auto html = stylesheet.transformedData(document, parameters);
    return html ? std::string(html->begin(), html->end()) : std::string("(no page)");
}

void expectTheSamePages(const std::string& xml, const std::string& label, unsigned variant = 0) {
    // Loaded on the first call and shared by all later ones. The assertions here return from this
    // function only; the calling test goes on.
    static const XSLTStylesheetPtr stylesheet = XSLTStylesheet::initWithContentsOfURL(QV_PREVIEW_STYLESHEET);
    ASSERT_TRUE(stylesheet);
    const auto whole = parsed(xml, XMLStreamParser::Build::Whole);
    const auto kept = parsed(xml, XMLStreamParser::Build::ForPreview);
    // Both parses must accept the text or both refuse it. When both refuse, there is no page to
    // compare and the check ends there.
    ASSERT_EQ(whole == nullptr, kept == nullptr) << label;
    if (!whole) return;
    // Each report in two of the eight combinations of appearance, language and the preview flag,
    // the combinations taken in turn: every one is met many times over the reports.
    for (unsigned turn = 0; turn < 2; ++turn) {
        // Bit 0 picks the language, bit 1 the appearance, bit 2 the flag. Variant 6 gives 12 % 8 =
        // 4 and then 5: English and German, both in Aqua with quicklook "false". The default
        // variant 0 gives 0 and 1.
        const unsigned combination = (variant * 2 + turn) % 8;
        const XSLTParameters parameters = {{"language", combination & 1 ? "de" : "en"},
                                           {"appearance", combination & 2 ? "DarkAqua" : "Aqua"},
                                           {"quicklook", combination & 4 ? "false" : "true"}};
        EXPECT_EQ(page(*stylesheet, *kept, parameters), page(*stylesheet, *whole, parameters))
            << label << " " << parameters.at("appearance") << " " << parameters.at("language")
            << " quicklook=" << parameters.at("quicklook");
    }
}

TEST(PreviewSelection, ReportsOfManyShapesGiveTheSamePageFromWhatIsKept) {
    // Forty seeds with two combinations each make 80 comparisons, ten for each of the eight.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        expectTheSamePages(generatedReport(seed), "seed " + std::to_string(seed), seed);
    }
}

// Documents the rules do not apply to are built whole: another root, declared entities.
TEST(PreviewSelection, DocumentsOutsideTheRulesAreKeptWhole) {
    std::string withEntity = generatedReport(7);
    // A document type declaration has to stand after the XML declaration and before the root
    // element, hence the insertion point.
    withEntity.insert(withEntity.find("<gd:report"), "<!DOCTYPE gd:report [<!ENTITY e \"entity text\">]>\n");
    // 22 is the length of the text searched for, tag and "Shapes" together. If generatedReport
    // words its description differently, find gives npos and replace throws.
    withEntity.replace(withEntity.find("<dc:description>Shapes"), 22, "<dc:description>&e; Shapes");
    expectTheSamePages(withEntity, "entities");
    const auto kept = parsed(withEntity, XMLStreamParser::Build::ForPreview);
    const auto whole = parsed(withEntity, XMLStreamParser::Build::Whole);
    ASSERT_TRUE(kept && whole);
    // Equal pages alone would not show that nothing was dropped; equal element counts do.
    EXPECT_EQ(kept->nodeAtXPath("count(//*)")->numberValue(), whole->nodeAtXPath("count(//*)")->numberValue());
    expectTheSamePages("<other><gd:problem xmlns:gd=\"" + std::string(report_vocabulary::kGdNamespace) + "\"/></other>",
                       "another root");
}

// What is kept stays within the limits however long the lists are.
TEST(PreviewSelection, TheKeptTreeStaysSmall) {
    std::string xml = std::string("<gd:report xmlns:gd=\"") + report_vocabulary::kGdNamespace +
                      "\" xmlns:clearspace=\"" + report_vocabulary::kClearspaceNamespace +
                      "\"><clearspace:storage><clearspace:volume mount=\"/\">";
    for (int f = 0; f < 20000; ++f) {
        // Sizes run from 0 to 976 and start again, so each is shared by 20 or 21 folders, and the
        // highest comes back as late as folder 19539. Position in the list says nothing about
        // size.
        xml += "<clearspace:folder path=\"/f" + std::to_string(f) + "\" blocks=\"" + std::to_string(f % 977) + "\"/>\n";
    }
    xml += "</clearspace:volume></clearspace:storage><gd:software><gd:applications>";
    for (int a = 0; a < 20000; ++a) xml += "<gd:application name=\"a\" version=\"1\"/>\n";
    xml += "</gd:applications></gd:software></gd:report>";
    const auto kept = parsed(xml, XMLStreamParser::Build::ForPreview);
    ASSERT_TRUE(kept);
    // Matching on local-name() spares the query any namespace prefixes.
    EXPECT_EQ(kept->nodeAtXPath("count(//*[local-name() = 'folder'])")->intValue(), kFolderLimit);
    EXPECT_EQ(kept->nodeAtXPath("count(//*[local-name() = 'application'][@name])")->intValue(), kListLimit);
    // The same number with and without the name test means that no nameless application elements
    // are left in the tree.
    EXPECT_EQ(kept->nodeAtXPath("count(//*[local-name() = 'application'])")->intValue(), kListLimit);
    // Entries left out are still counted: the attributes called application add up to the 20000
    // written less those kept.
    EXPECT_EQ(kept->nodeAtXPath("sum(//@*[local-name() = 'application'])")->intValue(), 20000 - kListLimit);
    expectTheSamePages(xml, "long lists");
}

}  // namespace
}  // namespace qv::preview
