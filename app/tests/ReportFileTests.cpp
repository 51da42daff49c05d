// Reports on disk without a display: what a scan's report says (names from the file system as
// escaped UTF-8 text), that saving never writes over a file or through a planted link, and which
// files of a folder are listed as reports.
#include <unistd.h>

#include <gtest/gtest.h>

#include "ReportFile.h"
#include "ReportNames.h"
#include "ReportsModel.h"
#include "xml/XMLDocument.h"
#include "ReportPreview.h"
#include "qv/core/Bundle.h"
#include "qv/compression/DataCompression.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/HostileFiles.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

ScanResult sampleScan(std::string root) {
    ScanResult scan;
    scan.root = std::move(root);
    scan.started = std::chrono::system_clock::from_time_t(1796000000);
    scan.finished = scan.started + std::chrono::seconds(75);
    scan.cancelled = true;
    scan.largest = {{4096, scan.root}, {1024, scan.root + "/a \"<b>\" & 'c'\tt\xff\x01"}};
    return scan;
}

TEST(ReportFile, TheReportCarriesTheScanWithNamesAsEscapedText) {
    const std::string xml = reportXML(sampleScan("/data"));
    EXPECT_NE(xml.find("<clearspace:scan root=\"/data\" started=\"2026-11-30T00:53:20Z\" "
                       "finished=\"2026-11-30T00:54:35Z\" cancelled=\"true\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<clearspace:folder path=\"/data\" blocks=\"4096\"/>"), std::string::npos);
    // Markup characters escaped, the tab kept as a reference, a byte that is no UTF-8 and a
    // control character (which XML cannot hold) spelt out in the escaped form, which the element
    // marks.
    EXPECT_NE(xml.find("<clearspace:folder path=\"/data/a &quot;&lt;b&gt;&quot; &amp; 'c'&#9;t\\xFF\\x01\" "
                       "escaped=\"true\" blocks=\"1024\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<dc:title>Storage scan of /data</dc:title>"), std::string::npos);
}

// Folder names are bytes; the report must give every one back byte for byte and still parse,
// and the preview must show it readably. Names XML can carry are written as they are.
TEST(ReportFile, EveryFolderNameSurvivesASaveAndAPreviewByteForByte) {
    const struct {
        const char* label;
        std::string name;
        const char* shown;  // as the report and the preview show it
        bool escaped;
    } cases[] = {
        {"plain", "photos 2024", "photos 2024", false},
        {"a backslash in a name XML carries", "back\\slash\\x41", "back\\slash\\x41", false},
        {"tab, line feed, carriage return", "a\tb\nc\rd", nullptr, false},
        {"U+FFFE", "x\xEF\xBF\xBEy", "x\\xEF\\xBF\\xBEy", true},
        {"U+FFFF", "\xEF\xBF\xBF", "\\xEF\\xBF\\xBF", true},
        {"U+FFFD stays", "\xEF\xBF\xBD", "\xEF\xBF\xBD", false},
        {"a control character", std::string("nul\x01\x1F\x7F", 6), "nul\\x01\\x1F", true},
        {"a byte that is no UTF-8", "caf\xE9", "caf\\xE9", true},
        {"an overlong form", "\xC0\xAF", "\\xC0\\xAF", true},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", true},
        {"a cut character and a backslash", "\xE2\x82\\", "\\xE2\\x82\\\\", true},
        {"UTF-8 beside an odd byte", "gr\xC3\xBC\xDF\xFF", "gr\xC3\xBC\\xDF\\xFF", true},
    };
    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(QV_APP_TEST_BUNDLE));
    testsupport::TempDirectory folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScanResult scan = sampleScan("/data/" + c.name);
        scan.largest = {{8, scan.root + "/" + c.name}};
        testsupport::TempDirectory saved;
        const auto path = saveReport(scan, saved.path());
        ASSERT_TRUE(path);
        const auto xml = compression::ungzip(testsupport::readBytes(*path));
        ASSERT_TRUE(xml);
        std::optional<core::Error> error;
        const auto document = preview::XMLDocument::initWithData(*xml, &error);
        ASSERT_TRUE(document && document->xmlDocument()) << (error ? error->text() : "");
        for (const char* element : {"folder/@path", "volume/@mount", "volume/clearspace:scan/@root"}) {
            const std::string base = std::string("//clearspace:") + element;
            const auto owner = base.substr(0, base.rfind("/@"));
            const auto text = document->nodeAtXPath("string(" + base + ")")->text().value_or("");
            const bool marked = document->nodeAtXPath("string(" + owner + "/@escaped)")->text() == "true";
            EXPECT_EQ(marked, c.escaped) << element;
            const std::string expected = std::string(element).starts_with("folder") ? scan.largest[0].path : scan.root;
            EXPECT_EQ(::report_vocabulary::nameInReport(text, marked), expected) << element;
        }
        const auto html = reportPreviewHTML(*path);
        ASSERT_TRUE(html) << html.error().text();
        if (c.shown != nullptr) EXPECT_NE(html->find(c.shown), std::string::npos) << *html;
    }
}

// The escaped form reads back only as it is written; unmarked names are taken as they stand.
TEST(ReportFile, EscapedNamesReadBackOnlyWhenWellFormed) {
    const std::pair<const char*, std::optional<std::string>> forms[] = {
        {"a\\\\b", "a\\b"}, {"\\x41\\x0A", "A\n"},  {"\\", std::nullopt},  {"\\x4", std::nullopt},
        {"\\x4g", std::nullopt}, {"\\xab", std::nullopt}, {"\\n", std::nullopt}, {"", ""},
    };
    for (const auto& [form, name] : forms) EXPECT_EQ(::report_vocabulary::nameInReport(form, true), name) << form;
    EXPECT_EQ(::report_vocabulary::nameInReport("\\x41", false), "\\x41");
}

// The Reports list shows names readably; a name that is not UTF-8 still stands for its file, and
// two files that read the same stay apart.
TEST(ReportsModel, ListedNamesStandForTheirFilesByteForByte) {
    ReportsModel model;
    const std::vector<std::string> files = {"a.qvreport", "caf\xE9.qvreport", "caf\\xE9.qvreport", "\xFF.qvreport"};
    const core::Array shown = model.listFiles(files);
    const core::Array expected = {core::Value("a.qvreport"), core::Value("caf\\xE9.qvreport"),
                                  core::Value("caf\\xE9.qvreport (2)"), core::Value("\\xFF.qvreport")};
    EXPECT_EQ(shown, expected);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(model.fileShownAs(*shown[i].string()), files[i]) << i;
        EXPECT_EQ(model.shownName(files[i]), *shown[i].string()) << i;
    }
    EXPECT_FALSE(model.fileShownAs("missing.qvreport"));
}

TEST(ReportFile, SavingMakesANewFileEveryTimeAndNeverWritesThroughALink) {
    testsupport::TempDirectory folder;
    const ScanResult scan = sampleScan(folder.path());
    // A link planted where the first report would go, to a file that must stay as it is.
    const std::string victim = folder.write("victim", "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), (folder / "Storage 2026-11-30 00.54.35.qvreport").c_str()), 0);

    const auto first = saveReport(scan, folder.path());
    const auto second = saveReport(scan, folder.path());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, folder / "Storage 2026-11-30 00.54.35 2.qvreport");
    EXPECT_EQ(*second, folder / "Storage 2026-11-30 00.54.35 3.qvreport");
    EXPECT_EQ(testsupport::readFile(victim), "keep me");
    // Each is one gzip member of the report's XML, as the plug-in unpacks it.
    const auto xml = compression::ungzip(testsupport::readBytes(*first));
    ASSERT_TRUE(xml);
    const std::string text(xml->begin(), xml->end());
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gd:report ")) << text;
    EXPECT_NE(text.find("cancelled=\"true\""), std::string::npos);

    EXPECT_FALSE(saveReport(scan, folder / "missing"));
}

TEST(ReportFile, OnlyReportsAreListedInNameOrder) {
    testsupport::TempDirectory folder;
    for (const char* name : {"b.qvreport", "notes.txt", "a.qvreport", ".qvreport", "c.qvreport.bak"}) {
        folder.write(name, "x");
    }
    // Names that are no regular files are not offered; a link to a report is.
    testsupport::makeHostileFiles(folder, ".qvreport", 1 << 20);
    ASSERT_EQ(::symlink((folder / "a.qvreport").c_str(), (folder / "link.qvreport").c_str()), 0);
    const auto names = listReports(folder.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"a.qvreport", "b.qvreport", "link.qvreport", "sparse.qvreport"}));
    EXPECT_FALSE(listReports(folder / "missing"));
}

// Opening a report by its path (the first argument, or a name in the list) goes to the preview
// plug-in in this process: what is not a regular file must come back as an error at once, not
// hang the application or fill its memory. Each runs in a child process with a timeout.
TEST(ReportFile, HostileFilesOpenedAsReportsGiveNoPreviewAtOnce) {
    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(QV_APP_TEST_BUNDLE));
    ASSERT_TRUE(core::Bundle::mainBundle());
    testsupport::TempDirectory folder;
    for (const auto& file : testsupport::makeHostileFiles(folder, ".qvreport")) {
        SCOPED_TRACE(file.label);
        const auto start = std::chrono::steady_clock::now();
        const auto child = testsupport::runInChildProcess(
            [&] {
                const auto html = reportPreviewHTML(file.path);
                if (html) return 3;
                const bool named = html.error().text().find("not a regular file") != std::string::npos;
                return file.regular || named ? 1 : 2;
            },
            std::chrono::seconds(20));
        EXPECT_FALSE(child.timedOut);
        EXPECT_EQ(child.exitStatus, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_LT(child.peakResidentKiB, 512 * 1024);
    }
}

}  // namespace
}  // namespace qv::app::test
