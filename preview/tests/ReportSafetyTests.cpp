// Reports come from other people: previewing one must not pull local files into the page,
// through entities or DTDs, whatever the report declares.
#include <gtest/gtest.h>

#include "HostRun.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

constexpr const char* kSecret = "SECRET-4409";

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
