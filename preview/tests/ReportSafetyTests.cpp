// Reports come from other people: previewing one must not pull local files into the page
// (through entities, DTDs, stylesheets or inclusions the report names), nor bring the host down.
#include <sys/resource.h>

#include <chrono>
#include <climits>

#include <gtest/gtest.h>

#include "HostRun.h"
#include "testsupport/HostileFiles.h"
#include "support/TestSupport.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

constexpr const char* kSecret = "SECRET-4409";

// A report of a few megabytes whose gzip body expands to `mebibytes` MiB of zeros, with a
// trailer that claims storedSize.
std::string expandingReport(std::size_t mebibytes, std::uint32_t storedSize) {
    const core::Data file = gzipMemberClaiming(zerosDeflateStream(mebibytes), storedSize);
    return std::string(file.begin(), file.end());
}

std::string reportHead(const std::string& doctype = "") {
    return "<?xml version=\"1.0\"?>\n" + doctype +
           "\n<gd:report xmlns:gd=\"" QV_REPORT_NS_GD "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
}
constexpr std::string_view kReportTail = "</gd:report>\n";

std::string reportWithTitle(const std::string& doctype, const std::string& title) {
    return reportHead(doctype) + "<gd:metadata><dc:title>" + title + "</dc:title></gd:metadata>" +
           std::string(kReportTail);
}

// The most a preview may hold: 96 MiB and 32 bytes for each byte of the unpacked report, and
// never more than 2 GiB.
long budgetKiB(std::size_t unpackedSize) {
    return static_cast<long>(std::min<std::size_t>((std::size_t{96} << 10) + 32 * unpackedSize / 1024, 2u << 20));
}

constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;  // shadow memory makes the resident size say nothing about ours
#else
    false;
#endif

struct TimedRun {
    HostRun run;
    double seconds;
};

// The report is packed without being held: the host's peak memory as the kernel reports it
// includes this process's own peak from before the host started.
TimedRun timedHost(const qv::testsupport::TempDirectory& folder, const std::string& name, const PackedText& packed) {
    const auto path = folder.write(name + ".xml.gz", std::string(packed.file.begin(), packed.file.end()));
    const auto start = std::chrono::steady_clock::now();
    HostRun run = runHost(folder, {QV_PREVIEW_BUNDLE, path});
    return {std::move(run), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

TEST(ReportSafetyTest, ExternalEntitiesAndDTDsAreNotRead) {
    qv::testsupport::TempDirectory folder;
    const auto secret = folder.write("secret.txt", kSecret);
    const auto dtd = folder.write("evil.dtd", std::string("<!ENTITY leak \"") + kSecret + "\">");
    const struct {
        const char* name;
        std::string report;
    } cases[] = {
        {"file-entity",
         reportWithTitle("<!DOCTYPE gd:report [<!ENTITY leak SYSTEM \"file://" + secret + "\">]>", "&leak;")},
        {"hostname-entity",
         reportWithTitle("<!DOCTYPE gd:report [<!ENTITY leak SYSTEM \"/etc/hostname\">]>", "&leak;")},
        {"external-dtd", reportWithTitle("<!DOCTYPE gd:report SYSTEM \"" + dtd + "\">", "&leak;")},
        {"parameter-entity",
         reportWithTitle("<!DOCTYPE gd:report [<!ENTITY % ext SYSTEM \"" + dtd + "\"> %ext;]>", "&leak;")},
    };
    for (const auto& c : cases) {
        const auto report = folder.write(std::string(c.name) + ".xml.gz", gzipped(c.report));
        const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report});
        EXPECT_EQ(run.out.find(kSecret), std::string::npos) << c.name;
        // Either no preview at all, or one whose title holds nothing that was loaded.
        if (run.status == 0) {
            EXPECT_NE(run.out.find("<title>Diagnostics report</title>"), std::string::npos)
                << c.name << ": " << run.out.substr(0, 600);
        } else {
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_TRUE(run.out.empty()) << c.name;
        }
    }
}

// A report cannot bring a stylesheet of its own (by processing instruction, or by being one
// that includes other files) nor pull files in through XInclude: it is only ever data for ours.
TEST(ReportSafetyTest, ReportsBringNoStylesheetsOrInclusionsOfTheirOwn) {
    qv::testsupport::TempDirectory folder;
    const auto secret = folder.write("secret.xml", std::string("<s>") + kSecret + "</s>");
    const std::string takeover = "TAKEOVER-2291";
    const auto evil =
        folder.write("evil.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                 "<xsl:template match=\"/\">" +
                                     takeover + "<xsl:copy-of select=\"document('" + secret +
                                     "')\"/>"
                                     "</xsl:template></xsl:stylesheet>");
    const struct {
        const char* name;
        std::string report;
    } cases[] = {
        {"stylesheet-pi", reportWithTitle("<?xml-stylesheet type=\"text/xsl\" href=\"" + evil + "\"?>", "Inside only")},
        {"xinclude", reportWithTitle("", "Inside only<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" +
                                             secret + "\" parse=\"text\"/>")},
        {"report-is-a-stylesheet", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                   "<xsl:include href=\"" +
                                       evil + "\"/><xsl:import href=\"" + secret + "\"/></xsl:stylesheet>"},
    };
    for (const auto& c : cases) {
        const auto report = folder.write(std::string(c.name) + ".xml.gz", gzipped(c.report));
        const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out.find(kSecret), std::string::npos) << c.name;
        EXPECT_EQ(run.out.find(takeover), std::string::npos) << c.name;
        EXPECT_NE(run.out.find("<body class="), std::string::npos) << c.name << ": not our page";
    }
}

// A report that expands past what the parser takes is refused where it passes that limit, or
// at once when its trailer admits no length within it: the host never holds the expansion.
TEST(ReportSafetyTest, AReportExpandingPastTheParsersLimitIsRefusedWithoutExpandingIt) {
    qv::testsupport::TempDirectory folder;
    const struct {
        const char* name;
        std::uint32_t storedSize;
    } cases[] = {{"honest-length", 3u << 30}, {"forged-small-length", 1000}};
    for (const auto& c : cases) {
        const auto report = folder.write(std::string(c.name) + ".xml.gz", expandingReport(3072, c.storedSize));
        const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report});
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_LT(run.peakResidentKiB, 256 * 1024) << c.name;
    }
}

// A small report can unpack to more memory than the service has, even within the parser's
// limit. It gets no preview, and the service that asked for one carries on: nothing escapes
// the generator's entry point.
TEST(ReportSafetyTest, AReportThatUnpacksBeyondMemoryGivesNoPreviewAndNoCrash) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer run-times reserve more address space than the limit allows";
#endif
    qv::testsupport::TempDirectory folder;
    // The trailer claims the largest length the pipeline admits, so the unpacking starts.
    const auto report = folder.write("expanding.xml.gz", expandingReport(2048, INT_MAX));
    // The host inherits an address-space limit well below what the report unpacks to.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = std::min<rlim_t>(saved.rlim_max, rlim_t{1} << 30);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report});
    setrlimit(RLIMIT_AS, &saved);

    EXPECT_EQ(run.status, 1) << "the host did not exit normally: " << run.err;
    EXPECT_NE(run.err.find("preview-host: no preview: "), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

// Each of these small reports once took the host to gigabytes or to minutes. Each now gives no
// preview, at once and within the memory its size allows.
TEST(ReportSafetyTest, SmallReportsThatWouldTakeGigabytesOrMinutesGiveNoPreviewAtOnce) {
    qv::testsupport::TempDirectory folder;
    const std::string bigEntity = "<!DOCTYPE gd:report [<!ENTITY big \"" + std::string(20000, 'x') + "\">]>";
    const std::string head = reportHead();
    // 200 levels that each declare the same 200 prefixes: every use of the outermost prefix is
    // looked up through all 40,000 of them.
    std::string namespaceLevel = "<n";
    for (int i = 0; i < 200; ++i) namespaceLevel += " xmlns:a" + std::to_string(i) + "=\"u\"";
    namespaceLevel += ">";
    const struct {
        const char* name;
        PackedText packed;
    } cases[] = {
        {"entity-referenced-many-times", gzipRepeated({{reportHead(bigEntity) + "<gd:metadata><dc:title>"},
                                                       {"&big;", 10000},
                                                       {"</dc:title></gd:metadata>"},
                                                       {kReportTail}})},
        {"attributes-on-one-element",
         gzipRepeated({{head + "<gd:hardware"}, {" a=\"1\"", 100000}, {"/>"}, {kReportTail}})},
        {"namespaces-in-scope", gzipRepeated({{head + "<p:n xmlns:p=\"u\">"},
                                              {namespaceLevel, 200},
                                              {"<p:e/>", 200000},
                                              {"</n>", 200},
                                              {"</p:n>"},
                                              {kReportTail}})},
        {"one-long-comment", gzipRepeated({{head + "<!--"}, {"comment ", 2 << 20}, {"-->"}, {kReportTail}})},
        {"tiny-elements", gzipRepeated({{head}, {"<a/>", 4 << 20}, {kReportTail}})},
    };
    for (const auto& c : cases) {
        const auto [run, seconds] = timedHost(folder, c.name, c.packed);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find("more memory or time than a preview may"), std::string::npos) << c.name << run.err;
        EXPECT_LT(seconds, 5.0) << c.name;
        if (!kSanitized) EXPECT_LE(run.peakResidentKiB, budgetKiB(c.packed.size)) << c.name;
    }
}

// A report with very long lists still previews: the page shows the first few hundred entries
// of each and says how many more the report holds, so it stays small however long they are.
TEST(ReportSafetyTest, LongListsPreviewTheirFirstEntriesAndCountTheRest) {
    qv::testsupport::TempDirectory folder;
    const PackedText packed = gzipRepeated({
        {reportHead() + "<gd:software><gd:applications>"},
        {"<gd:application name=\"app\"/>", 5000},
        {"</gd:applications></gd:software><gd:problems>"},
        {"<gd:problem severity=\"notice\"/>", 100000},
        {"<gd:problem severity=\"critical\"><gd:summary>The one that matters</gd:summary></gd:problem>"},
        {"</gd:problems>"},
        {kReportTail},
    });
    const auto [run, seconds] = timedHost(folder, "long-lists", packed);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("and 99,801 more problems in the report"), std::string::npos);
    EXPECT_NE(run.out.find("and 4,800 more applications in the report"), std::string::npos);
    // The critical problem comes first although it is the last in the report.
    const auto firstProblem = run.out.find("<article class=\"card problem ");
    EXPECT_EQ(run.out.find("<article class=\"card problem critical\">"), firstProblem);
    std::size_t articles = 0;
    for (auto at = run.out.find("<article"); at != std::string::npos; at = run.out.find("<article", at + 1)) ++articles;
    EXPECT_EQ(articles, 200u);
    EXPECT_LT(run.out.size(), std::size_t{200} << 10);
    EXPECT_LT(seconds, 5.0);
    if (!kSanitized) EXPECT_LE(run.peakResidentKiB, budgetKiB(packed.size));
}

TEST(ReportSafetyTest, ThePlainReportStillPreviews) {
    // The same report without outside references renders, so the cases above fail for the
    // references alone.
    qv::testsupport::TempDirectory folder;
    const auto report = folder.write("plain.xml.gz", gzipped(reportWithTitle("", "Inside only")));
    const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<title>Inside only</title>"), std::string::npos);
}

// A file manager hands over whatever carries a report's name: a FIFO, a link to a device, a
// directory, a file of gigabytes. Each gives no preview at once, reads nothing it should not,
// and holds little memory.
TEST(ReportSafetyTest, NamesThatAreNotRegularFilesOrTooLargeGiveNoPreviewAtOnce) {
    qv::testsupport::TempDirectory folder;
    for (const auto& file : qv::testsupport::makeHostileFiles(folder, ".qvreport")) {
        SCOPED_TRACE(file.label);
        const auto start = std::chrono::steady_clock::now();
        const auto output = folder / "preview.html";
        const auto run =
            runHost(folder, {"-o", output, QV_PREVIEW_BUNDLE, file.path}, RunAs::PreviewHost, std::chrono::seconds(20));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_LT(run.peakResidentKiB, 256 * 1024);
        EXPECT_FALSE(std::filesystem::exists(output));
        if (!file.regular) EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace qv::preview
