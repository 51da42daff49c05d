// A report is outside input: its transformation must not read other files, write or create
// anything, or reach the network. Each fixture would leak under a permissive XSLT run (the
// control runs the same stylesheet through xsltproc, which allows file access).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "StylesheetFixture.h"
#include "testsupport/LoopbackListener.h"
#include "testsupport/RunProgram.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

constexpr const char* kSecret = "SECRET-7731";
constexpr const char* kExslt = "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"";

std::string fileSheetBody(const std::filesystem::path& folder) {
    const std::string dir = folder.string();
    return "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
           "read:<xsl:value-of select=\"document('" +
           dir +
           "/secret.xml')\"/>"
           "|relative:<xsl:value-of select=\"document('secret.xml')\"/>"
           "<exsl:document href=\"" +
           dir +
           "/written.txt\" method=\"text\">written</exsl:document>"
           "<exsl:document href=\"" +
           dir +
           "/made/written.txt\" method=\"text\">written</exsl:document>"
           "|end</xsl:template>";
}

class XSLTSafetyTest : public ::testing::Test {
protected:
    void SetUp() override { myFolder.write("secret.xml", std::string("<s>") + kSecret + "</s>"); }

    std::optional<std::string> runOurs(const std::string& body) {
        auto sheet = compileStylesheet(myFolder, body, kExslt);
        if (!sheet) return std::nullopt;
        auto out = sheet->transformedData(*parse("<report/>"), {});
        if (!out) return std::nullopt;
        return textOf(*out);
    }

    qv::testsupport::TempDirectory myFolder;
};

TEST_F(XSLTSafetyTest, ThePermissiveControlRunLeaksWhatOursRefuses) {
    auto sheet = myFolder.write("control.xsl", std::string("<xsl:stylesheet version=\"1.0\" "
                                                           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" ") +
                                                   kExslt + ">" + fileSheetBody(myFolder.path()) + "</xsl:stylesheet>");
    auto input = myFolder.write("input.xml", "<report/>");
    const std::string output = qv::testsupport::runProgram({QV_XSLTPROC, sheet, input}).standardOutput;
    EXPECT_NE(output.find(kSecret), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(myFolder / "written.txt"));
    EXPECT_TRUE(std::filesystem::exists(myFolder / "made"));
}

TEST_F(XSLTSafetyTest, ReadsWritesAndNewFoldersAreRefused) {
    // A refused access fails the whole transformation: no partial result to leak from.
    EXPECT_FALSE(runOurs(fileSheetBody(myFolder.path())));
    EXPECT_FALSE(std::filesystem::exists(myFolder / "written.txt"));
    EXPECT_FALSE(std::filesystem::exists(myFolder / "made"));
}

TEST_F(XSLTSafetyTest, AReadAloneFailsTheTransformation) {
    EXPECT_FALSE(runOurs("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                         "<xsl:value-of select=\"document('secret.xml')\"/>|<xsl:value-of "
                         "select=\"count(document('file://" +
                         myFolder.path() +
                         "/secret.xml')/*)\"/>"
                         "</xsl:template>"));
}

TEST_F(XSLTSafetyTest, NoConnectionIsMadeForNetworkDocuments) {
    const testsupport::LoopbackListener listener;
    const std::string url = listener.origin() + "/report.xml";

    EXPECT_FALSE(runOurs("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                         "<xsl:value-of select=\"count(document('" +
                         url + "')/*)\"/></xsl:template>"));
    // Stylesheets compile with their own local files trusted, but imports stay off the network.
    for (const char* element : {"xsl:import", "xsl:include"}) {
        EXPECT_EQ(compileStylesheet(myFolder, std::string("<") + element + " href=\"" + url + "\"/>"), nullptr)
            << element;
    }
    // A connection attempt would sit in the listen queue whether or not it was accepted.
    EXPECT_LT(accept(listener.fd(), nullptr, nullptr), 0);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace
}  // namespace qv::preview
