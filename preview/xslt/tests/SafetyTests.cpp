// A report is outside input: its transformation must not read other files, write or create
// anything, or reach the network. Each fixture would leak under a permissive XSLT run (the
// control runs the same stylesheet through xsltproc, which allows file access).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "StylesheetFixture.h"
#include "qv/core/UniqueFd.h"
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
    // Owned, so an assertion that ends the test early leaks no descriptor.
    const core::UniqueFd socketFd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(socketFd);
    const int listener = socketFd.get();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/report.xml";

    EXPECT_FALSE(runOurs("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                         "<xsl:value-of select=\"count(document('" +
                         url + "')/*)\"/></xsl:template>"));
    // Stylesheets compile with their own local files trusted, but imports stay off the network.
    for (const char* element : {"xsl:import", "xsl:include"}) {
        EXPECT_EQ(compileStylesheet(myFolder, std::string("<") + element + " href=\"" + url + "\"/>"), nullptr)
            << element;
    }
    // A connection attempt would sit in the listen queue whether or not it was accepted.
    EXPECT_LT(accept(listener, nullptr, nullptr), 0);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace
}  // namespace qv::preview
