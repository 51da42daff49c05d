// Reports come from other people: previewing one must not pull local files into the page
// (through entities, DTDs, stylesheets or inclusions the report names), nor bring the host down.
#include <sys/resource.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "HostRun.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

constexpr const char* kSecret = "SECRET-4409";

// A gzip file of a few megabytes that unpacks to `unpacked` zero bytes: one fully flushed
// deflate segment (byte-aligned, no references outside itself) repeated, then a final empty
// block. The trailer claims the largest size; the unpacking fails long before it is checked.
std::string expandingGzip(std::size_t unpacked) {
  constexpr std::size_t kSegment = 16u << 20;
  const std::string zeros(kSegment, '\0');
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::string segment(deflateBound(&stream, kSegment), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  stream.avail_in = kSegment;
  stream.next_out = reinterpret_cast<Bytef*>(segment.data());
  stream.avail_out = static_cast<uInt>(segment.size());
  deflate(&stream, Z_FULL_FLUSH);
  segment.resize(segment.size() - stream.avail_out);
  deflateEnd(&stream);

  std::string file("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  for (std::size_t made = 0; made < unpacked; made += kSegment) file += segment;
  file += std::string("\x03\x00", 2);                    // final, empty fixed-Huffman block
  file += std::string("\x00\x00\x00\x00\xff\xff\xff\xff", 8);  // CRC, size
  return file;
}

std::string reportWithTitle(const std::string& doctype, const std::string& title) {
  return "<?xml version=\"1.0\"?>\n" + doctype +
         "\n<gd:report xmlns:gd=\"" QV_REPORT_NS_GD "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<gd:metadata><dc:title>" + title + "</dc:title></gd:metadata></gd:report>\n";
}

TEST(ReportSafetyTest, ExternalEntitiesAndDTDsAreNotRead) {
  qv::testing::TemporaryDirectory folder;
  const auto secret = folder.write("secret.txt", kSecret);
  const auto dtd = folder.write("evil.dtd", std::string("<!ENTITY leak \"") + kSecret + "\">");
  const struct {
    const char* name;
    std::string report;
  } cases[] = {
      {"file-entity", reportWithTitle("<!DOCTYPE gd:report [<!ENTITY leak SYSTEM \"file://" + secret.string() + "\">]>", "&leak;")},
      {"hostname-entity", reportWithTitle("<!DOCTYPE gd:report [<!ENTITY leak SYSTEM \"/etc/hostname\">]>", "&leak;")},
      {"external-dtd", reportWithTitle("<!DOCTYPE gd:report SYSTEM \"" + dtd.string() + "\">", "&leak;")},
      {"parameter-entity", reportWithTitle("<!DOCTYPE gd:report [<!ENTITY % ext SYSTEM \"" + dtd.string() + "\"> %ext;]>",
                                           "&leak;")},
  };
  for (const auto& c : cases) {
    const auto report = folder.write(std::string(c.name) + ".xml.gz", gzipped(c.report));
    const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report.string()});
    EXPECT_EQ(run.out.find(kSecret), std::string::npos) << c.name;
    // Either no preview at all, or one whose title holds nothing that was loaded.
    if (run.status == 0) {
      EXPECT_NE(run.out.find("<title>Diagnostics report</title>"), std::string::npos) << c.name << ": " << run.out.substr(0, 600);
    } else {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_TRUE(run.out.empty()) << c.name;
    }
  }
}

// A report cannot bring a stylesheet of its own (by processing instruction, or by being one
// that includes other files) nor pull files in through XInclude: it is only ever data for ours.
TEST(ReportSafetyTest, ReportsBringNoStylesheetsOrInclusionsOfTheirOwn) {
  qv::testing::TemporaryDirectory folder;
  const auto secret = folder.write("secret.xml", std::string("<s>") + kSecret + "</s>");
  const std::string takeover = "TAKEOVER-2291";
  const auto evil = folder.write("evil.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\">" + takeover + "<xsl:copy-of select=\"document('" + secret.string() + "')\"/>"
      "</xsl:template></xsl:stylesheet>");
  const struct {
    const char* name;
    std::string report;
  } cases[] = {
      {"stylesheet-pi", reportWithTitle("<?xml-stylesheet type=\"text/xsl\" href=\"" + evil.string() + "\"?>", "Inside only")},
      {"xinclude", reportWithTitle("", "Inside only<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" +
                                           secret.string() + "\" parse=\"text\"/>")},
      {"report-is-a-stylesheet", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                 "<xsl:include href=\"" + evil.string() + "\"/><xsl:import href=\"" + secret.string() +
                                 "\"/></xsl:stylesheet>"},
  };
  for (const auto& c : cases) {
    const auto report = folder.write(std::string(c.name) + ".xml.gz", gzipped(c.report));
    const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report.string()});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out.find(kSecret), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find(takeover), std::string::npos) << c.name;
    EXPECT_NE(run.out.find("<body class="), std::string::npos) << c.name << ": not our page";
  }
}

// A small report can unpack to more memory than the service has. It gets no preview, and the
// service that asked for one carries on: nothing escapes the generator's entry point.
TEST(ReportSafetyTest, AReportThatUnpacksBeyondMemoryGivesNoPreviewAndNoCrash) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer run-times reserve more address space than the limit allows";
#endif
  qv::testing::TemporaryDirectory folder;
  const auto report = folder.write("expanding.xml.gz", expandingGzip(std::size_t{2} << 30));
  // The host inherits an address-space limit well below what the report unpacks to.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = std::min<rlim_t>(saved.rlim_max, rlim_t{1} << 30);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report.string()});
  setrlimit(RLIMIT_AS, &saved);

  EXPECT_EQ(run.status, 1) << "the host did not exit normally: " << run.err;
  EXPECT_NE(run.err.find("preview-host: no preview: "), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST(ReportSafetyTest, ThePlainReportStillPreviews) {
  // The same report without outside references renders, so the cases above fail for the
  // references alone.
  qv::testing::TemporaryDirectory folder;
  const auto report = folder.write("plain.xml.gz", gzipped(reportWithTitle("", "Inside only")));
  const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, report.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("<title>Inside only</title>"), std::string::npos);
}

}  // namespace
}  // namespace qv::preview
