/*
 * Loads the built plug-in and calls it through its function table, then checks what the request
 * object was given: an HTML page for a readable report, no data for anything else. The fixture
 * obtains a fresh instance and its generator interface for each test, preview() passes a URL
 * through that interface, and html() turns the answer into text to search. The colour scheme
 * override lives outside the fixture, so tests set it before previewing and TearDown clears it.
 */
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LoadedPlugIn.h"
#include "qv/compression/DataCompression.h"
#include "qv/foundation/DesktopSettings.h"
#include "testsupport/TempDirectory.h"

namespace qv::preview {
namespace {

using testing::LoadedPlugIn;

std::string gzipped(std::string_view text) {
    auto packed =
        compression::gzip(core::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).value();
    return std::string(packed.begin(), packed.end());
}

class GeneratePreviewTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which is
    // why TearDown checks the instance for null.
    void SetUp() override {
        myInstance = myPlugIn.makeInstance();
        ASSERT_NE(myInstance, nullptr);
        previewservice::HRESULT status =
            LoadedPlugIn::table(myInstance)
                .QueryInterface(myInstance, previewservice::kQLGeneratorCallbacksInterfaceID, &myGenerator);
        ASSERT_EQ(status, previewservice::S_OK);
    }
    void TearDown() override {
        if (myInstance) {
            // The factory and a successful QueryInterface each hand out a reference, so two
            // releases balance them. The second reads the table through the instance again, so the
            // first must leave it alive.
            LoadedPlugIn::table(myInstance).Release(myInstance);
            LoadedPlugIn::table(myInstance).Release(myInstance);
        }
        foundation::setDesktopColorSchemeOverride(std::nullopt);
    }

    // Runs one preview; the status is 0 whatever happens.
    previewservice::QLPreviewRequest preview(const std::filesystem::path& report) {
        return preview(foundation::URL::fileURLWithPath(report.string()));
    }
    previewservice::QLPreviewRequest preview(const foundation::URL& url) {
        previewservice::QLPreviewRequest request;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_EQ(LoadedPlugIn::table(myGenerator)
                      .GeneratePreviewForURL(myGenerator, &request, &url, "org.qv.diagnostics-report", nullptr),
                  0);
        // Tells a request answered without a page from one the generator never answered, since
        // both have null data.
        EXPECT_TRUE(request.wasAnswered());
        return request;
    }

    // Without data this gives an empty string, so a check that some text is absent also holds when
    // there was no preview.
    static std::string html(const previewservice::QLPreviewRequest& request) {
        return request.data() ? std::string(request.data()->begin(), request.data()->end()) : std::string();
    }

    // Destroyed after TearDown has run, so the releases there still call into a loaded object.
    LoadedPlugIn myPlugIn;
    void* myInstance = nullptr;
    void* myGenerator = nullptr;
};

TEST_F(GeneratePreviewTest, AReportBecomesHTMLInTheDesktopsAppearance) {
    const struct {
        foundation::DesktopColorScheme scheme;
        const char* bodyClass;
    } cases[] = {
        {foundation::DesktopColorScheme::PreferDark, "<body class=\"DarkAqua quicklook\">"},
        {foundation::DesktopColorScheme::PreferLight, "<body class=\"Aqua quicklook\">"},
        {foundation::DesktopColorScheme::Default, "<body class=\"Aqua quicklook\">"},
    };
    for (const auto& c : cases) {
        // The appearance is looked up anew for each transformation, so one loaded plug-in can
        // serve all three schemes.
        foundation::setDesktopColorSchemeOverride(c.scheme);
        const auto request = preview(QV_SAMPLE_REPORT);
        EXPECT_EQ(request.contentType(), "public.html");
        const auto page = html(request);
        EXPECT_NE(page.find(c.bodyClass), std::string::npos) << c.bodyClass;
        // This host has no localisation of "en", so the key itself is the language.
        EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
        EXPECT_NE(page.find("<title>Diagnostics report for atlas</title>"), std::string::npos);
        EXPECT_EQ(page.find("data-action"), std::string::npos) << "in-application actions in a preview";
    }
}

TEST_F(GeneratePreviewTest, ReportsThatCannotBeReadGiveNoHTML) {
    qv::testsupport::TempDirectory folder;
    const std::string report = "<r xmlns:gd=\"urn:x\"><gd:title>t</gd:title></r>";
    std::string truncated = gzipped(report);
    // A gzip member ends in a four-byte checksum and a four-byte length. Losing three bytes leaves
    // one byte of the length and all of the compressed text, so the report must be refused even
    // though its XML arrives complete.
    truncated.resize(truncated.size() - 3);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"plain.xml", report},
        {"broken.xml.gz", gzipped("<r><unclosed></r>")},
        {"truncated.xml.gz", truncated},
        {"empty.xml.gz", ""},
    };
    for (const auto& c : cases) {
        const auto request = preview(folder.write(c.name, c.content));
        EXPECT_EQ(request.data(), nullptr) << c.name;
    }
    EXPECT_EQ(preview(folder / "missing.xml.gz").data(), nullptr);
    EXPECT_EQ(preview(folder.path()).data(), nullptr);
}

// The sample report previews from a plain file URL, but not when the URL names another host or
// a path that does not decode to one file name.
TEST_F(GeneratePreviewTest, OnlyLocalFileURLsNameAReport) {
    const std::string sample = QV_SAMPLE_REPORT;
    const std::string encoded = foundation::URL::fileURLWithPath(sample).absoluteString().substr(7);
    // Shows that the path itself previews, so the refusals below come from the host name or the
    // %00 alone.
    ASSERT_NE(preview(foundation::URL::URLWithString("file://localhost" + encoded).value()).data(), nullptr);
    // %00 decodes to a null character, where a C string ends. A path cut there would name the real
    // sample and wrongly give a page.
    for (const std::string& text : {"file://elsewhere" + encoded, "file://" + encoded + "%00.gz"}) {
        EXPECT_EQ(preview(foundation::URL::URLWithString(text).value()).data(), nullptr) << text;
    }
}

// The XSLT set-up changes libxml2's process-wide parse defaults (entity substitution on); a
// service previews many reports in one process, so later reports must stay as closed as the first.
TEST_F(GeneratePreviewTest, LaterReportsStillReadNoOutsideFiles) {
    // Makes sure the library set-up has happened before the report with the entity is parsed.
    ASSERT_NE(preview(QV_SAMPLE_REPORT).data(), nullptr);
    qv::testsupport::TempDirectory folder;
    const auto secret = folder.write("secret.txt", "SECRET-5120");
    const std::string report =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY leak SYSTEM \"" + secret +
        "\">]>\n<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>&leak;</dc:title></r>";
    const auto page = html(preview(folder.write("entity.xml.gz", gzipped(report))));
    EXPECT_EQ(page.find("SECRET-5120"), std::string::npos) << page.substr(0, 400);
}

// Previews keep no shared state, and the library set-up runs once whoever comes first.
TEST_F(GeneratePreviewTest, PreviewsAtTheSameTimeDoNotInterfere) {
    foundation::setDesktopColorSchemeOverride(foundation::DesktopColorScheme::PreferDark);
    // Sized before the threads start and never resized, so each thread's reference stays valid and
    // it writes only its own element, without a lock.
    std::vector<std::string> pages(4);
    std::vector<std::thread> threads;
    for (auto& page : pages) {
        threads.emplace_back([this, &page] {
            for (int i = 0; i < 3; ++i) {
                previewservice::QLPreviewRequest request;
                const auto url = foundation::URL::fileURLWithPath(QV_SAMPLE_REPORT);
                LoadedPlugIn::table(myGenerator).GeneratePreviewForURL(myGenerator, &request, &url, nullptr, nullptr);
                const auto html = request.data() ? std::string(request.data()->begin(), request.data()->end()) : "";
                // The first page is the reference for the later two. Once a page is "differs" it
                // stays so, since no real page equals that word, and the body class check below
                // then fails.
                if (i == 0)
                    page = html;
                else if (html != page)
                    page = "differs";
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& page : pages) {
        EXPECT_NE(page.find("<body class=\"DarkAqua quicklook\">"), std::string::npos);
        EXPECT_EQ(page, pages[0]);
    }
}

TEST_F(GeneratePreviewTest, ThumbnailsAreNotMade) {
    previewservice::QLThumbnailRequest thumbnail;
    const auto url = foundation::URL::fileURLWithPath(QV_SAMPLE_REPORT);
    auto& table = LoadedPlugIn::table(myGenerator);
    // Declining a thumbnail still returns status 0; only the missing image shows that none was
    // made.
    EXPECT_EQ(table.GenerateThumbnailForURL(myGenerator, &thumbnail, &url, "org.qv.diagnostics-report", nullptr,
                                            previewservice::CGSize{128, 128}),
              0);
    EXPECT_EQ(thumbnail.imageData(), nullptr);
}

}  // namespace
}  // namespace qv::preview
