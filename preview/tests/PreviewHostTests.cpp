/*
 * Runs the preview-host program as a process of its own and checks its exit status, page and error
 * text. Each run goes through runHost, which captures both streams in the test's temporary folder
 * and reads them back before it returns, so runs in one test can share that folder. The reports
 * are compressed samples, files made from their plain XML forms, or damaged and missing ones. The
 * exit status separates a bad command line, a bad bundle and a report without a preview; the error
 * text narrows down the cause.
 */
#include <gtest/gtest.h>

#include "HostRun.h"
#include "testsupport/ScopedEnvironment.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

// The exit statuses expected of preview-host. A host that ends by a signal leaves HostRun's status
// at -1, which matches none of them.
constexpr int kPreviewWritten = 0;
constexpr int kNoPreview = 1;
constexpr int kUsageError = 2;
constexpr int kBundleError = 3;

const std::filesystem::path kSamples = QV_SAMPLES_DIR;

TEST(PreviewHostTest, RendersEverySampleInBothAppearances) {
    qv::testsupport::TempDirectory folder;
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
        // Only the last extension counts, so laptop.xml.gz is taken and other files in the folder
        // are passed over.
        if (entry.path().extension() != ".gz") continue;
        ++samples;
        for (const std::string appearance : {"Aqua", "DarkAqua"}) {
            // The stem loses only the last extension: laptop.xml.gz gives laptop.xml-Aqua.html and
            // laptop.xml-DarkAqua.html, so no run finds a page left by another.
            const auto html = folder / (entry.path().stem().string() + "-" + appearance + ".html");
            const auto run =
                runHost(folder, {"-o", html, "--appearance", appearance, QV_PREVIEW_BUNDLE, entry.path().string()});
            ASSERT_EQ(run.status, kPreviewWritten) << entry.path() << ": " << run.err;
            // With -o the page goes to the file alone.
            EXPECT_TRUE(run.out.empty());
            const auto page = qv::testsupport::readFile(html);
            EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << html;
            EXPECT_NE(page.find("<body class=\"" + appearance + " quicklook\">"), std::string::npos) << html;
            EXPECT_NE(page.find("<h1>"), std::string::npos) << html;
            EXPECT_EQ(page.find("data-action"), std::string::npos) << html;
        }
    }
    // Without this, an empty sample folder would pass with nothing rendered.
    EXPECT_GE(samples, 2);
}

// A report in UTF-16 (which every XML reader must take) gives the page its UTF-8 form gives: the
// markup limits count its code units, not its bytes.
TEST(PreviewHostTest, AReportInUTF16PreviewsAsInUTF8) {
    qv::testsupport::TempDirectory folder;
    std::string text = qv::testsupport::readFile(std::filesystem::path(QV_GENERATED_SAMPLES_DIR) / "laptop.xml");
    const std::string declared = "encoding=\"UTF-8\"";
    // Has to stop the test here: replacing at a position that was not found would throw.
    ASSERT_NE(text.find(declared), std::string::npos);
    text.replace(text.find(declared), declared.size(), "encoding=\"UTF-16\"");
    // A quote inside a comment, as a report may hold: the markup count must not take it for a
    // value left open.
    text += "<!-- the writer's note -->\n";
    const auto plain = folder.write("laptop-utf16.xml", text);
    // Converts the bytes only, which is why the declaration was changed first; otherwise it would
    // still claim UTF-8.
    const auto converted = qv::testsupport::runProgram({QV_ICONV_PROGRAM, "-f", "UTF-8", "-t", "UTF-16", plain});
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;
    // The byte order mark tells a reader which order the code units are in. Either order will do,
    // as iconv chooses it.
    ASSERT_TRUE(converted.standardOutput.starts_with("\xFF\xFE") || converted.standardOutput.starts_with("\xFE\xFF"));

    const auto utf16 =
        runHost(folder, {QV_PREVIEW_BUNDLE, folder.write("utf16.xml.gz", gzipped(converted.standardOutput))});
    // The compressed sample stands for the same report as laptop.xml, without the comment added
    // above, so equal pages also mean that the comment leaves no trace.
    const auto utf8 = runHost(folder, {QV_PREVIEW_BUNDLE, (kSamples / "laptop.xml.gz").string()});
    ASSERT_EQ(utf16.status, kPreviewWritten) << utf16.err;
    ASSERT_EQ(utf8.status, kPreviewWritten) << utf8.err;
    EXPECT_EQ(utf16.out, utf8.out);
}

TEST(PreviewHostTest, WritesToStandardOutputWithoutAnOutputFile) {
    qv::testsupport::TempDirectory folder;
    const auto run = runHost(folder, {QV_PREVIEW_BUNDLE, (kSamples / "laptop.xml.gz").string()});
    // No -o here, so the page itself is expected on standard output.
    ASSERT_EQ(run.status, kPreviewWritten) << run.err;
    EXPECT_NE(run.out.find("<title>Laptop check before travelling</title>"), std::string::npos);
    EXPECT_NE(run.out.find("The system disk is almost full"), std::string::npos);
}

TEST(PreviewHostTest, ReportsWithoutAPreviewSayWhyAndFail) {
    qv::testsupport::TempDirectory folder;
    const std::string plain =
        qv::testsupport::readFile(std::filesystem::path(QV_GENERATED_SAMPLES_DIR) / "workstation.xml");
    ASSERT_FALSE(plain.empty());
    // Two of these files are not gzip, yet their messages differ: XML text is recognised as such,
    // other text is only said to be uncompressed. The broken report is cut in half before it is
    // compressed, so it unpacks without error and fails as XML.
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"plain.xml", plain, "is plain XML"},
        {"broken.xml.gz", gzipped(plain.substr(0, plain.size() / 2)), "does not hold a well-formed report"},
        {"notes.txt", "just some text", "is not gzip-compressed"},
    };
    for (const auto& c : cases) {
        const auto html = folder / (std::string(c.name) + ".html");
        const auto run = runHost(folder, {"-o", html, QV_PREVIEW_BUNDLE, folder.write(c.name, c.content)});
        EXPECT_EQ(run.status, kNoPreview) << c.name;
        EXPECT_NE(run.err.find(std::string("preview-host: no preview: ")), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty());
        // The output file may appear only once there is a page to put in it, so its existence can
        // be taken as a sign of success.
        EXPECT_FALSE(std::filesystem::exists(html)) << "an output file without a preview";
    }
    // A missing report counts as a report without a preview, not as a usage error.
    const auto missing = runHost(folder, {QV_PREVIEW_BUNDLE, folder / "missing.xml.gz"});
    EXPECT_EQ(missing.status, kNoPreview);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
}

// A host inside an application bundle with a German string table passes its language on.
TEST(PreviewHostTest, TheLanguageIsTheHostsLocalisationOfEn) {
    qv::testsupport::TempDirectory folder;
    const std::filesystem::path application = folder / "Host.app/Contents";
    std::filesystem::create_directories(application / "Linux");
    std::filesystem::create_directories(application / "Resources/locale/de/LC_MESSAGES");
    // Run from a copy, because the host's main bundle depends on where its executable lies.
    std::filesystem::copy_file(QV_PREVIEW_HOST, application / "Linux/preview-host");
    std::filesystem::copy_file(QV_GERMAN_CATALOG, application / "Resources/locale/de/LC_MESSAGES/Localizable.mo");
    // Info.plist is what makes the folder a bundle.
    qv::testsupport::writeFile(application / "Info.plist",
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                               "<string>org.example.host</string></dict></plist>");

    const std::string report = (kSamples / "server.xml.gz").string();
    // LANGUAGE counts only while a locale is set, as with gettext.
    const qv::testsupport::ScopedEnvironment all("LC_ALL", nullptr);
    // LC_ALL and LC_MESSAGES outrank LANG. A value such as C inherited from the surrounding
    // environment would make LANGUAGE count for nothing.
    const qv::testsupport::ScopedEnvironment messages("LC_MESSAGES", nullptr);
    const qv::testsupport::ScopedEnvironment lang("LANG", "en_US.UTF-8");
    // German has a string table in the bundle and gives its own tag. French has none, so the key
    // "en" comes back unchanged and becomes the page's language.
    for (const auto& [language, tag] : {std::pair{"de", "de"}, std::pair{"fr", "en"}}) {
        const qv::testsupport::ScopedEnvironment chosen("LANGUAGE", language);
        // GivenProgram keeps runHost from putting the built preview-host in front, so the copy
        // inside the bundle is what runs.
        const auto run = runHost(folder, {(application / "Linux/preview-host").string(), QV_PREVIEW_BUNDLE, report},
                                 RunAs::GivenProgram);
        ASSERT_EQ(run.status, kPreviewWritten) << run.err;
        EXPECT_NE(run.out.find(std::string("<html lang=\"") + tag + "\">"), std::string::npos) << language;
    }
}

TEST(PreviewHostTest, BadCommandLinesAndBundlesAreRefused) {
    qv::testsupport::TempDirectory folder;
    const std::string report = (kSamples / "workstation.xml.gz").string();
    // In turn: no arguments, no report, an unknown appearance and an unknown option. The last two
    // name a real bundle and report, so the option alone is at fault.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {QV_PREVIEW_BUNDLE},
                                               {"--appearance", "Graphite", QV_PREVIEW_BUNDLE, report},
                                               {"-x", QV_PREVIEW_BUNDLE, report}}) {
        const auto run = runHost(folder, arguments);
        EXPECT_EQ(run.status, kUsageError);
        EXPECT_NE(run.err.find("usage: preview-host"), std::string::npos);
    }
    // The report is a good one, but the output's folder does not exist. The status is the one for
    // a missing preview, and only the message tells that writing failed.
    const auto unwritable = runHost(folder, {"-o", folder / "missing-folder/out.html", QV_PREVIEW_BUNDLE, report});
    EXPECT_EQ(unwritable.status, kNoPreview);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;

    // A bundle that cannot be read has a status of its own, even though the report is there.
    const auto noBundle = runHost(folder, {folder / "None.qlgenerator", report});
    EXPECT_EQ(noBundle.status, kBundleError);
    EXPECT_NE(noBundle.err.find("cannot read"), std::string::npos) << noBundle.err;
}

}  // namespace
}  // namespace qv::preview
