#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "qv/core/UniqueFd.h"
#include "support/TestSupport.h"
#include "testsupport/LoopbackListener.h"
#include "testsupport/TempDirectory.h"
#include "xml/EntityLoader.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

constexpr std::string_view kSecret = "LOCAL-SECRET-7d1f";

// A local file with a marker that must never turn up in anything made from a report.
class SafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mySecretFile = myDir / "secret.txt";
        qv::testsupport::writeFile(mySecretFile, bytesOf(kSecret));
        myDtdFile = myDir / "evil.dtd";
        qv::testsupport::writeFile(myDtdFile,
                                   bytesOf("<!ENTITY fromdtd \"" + std::string(kSecret) +
                                           "\">\n<!ATTLIST r leak CDATA \"" + std::string(kSecret) + "\">\n"));
    }

    std::string fileURL(const std::filesystem::path& path) const { return "file://" + path.string(); }

    // Everything a caller can read from a report parsed by the model.
    static std::string everythingVisible(const core::Data& report) {
        std::string seen;
        if (xmlDocPtr raw = XMLDocument::parseDocument(report)) {
            const XMLDocumentPtr document = XMLDocument::initWithDocPtr(raw);
            seen += document->XML().value_or("");
            if (const XMLNodePtr text = document->nodeAtXPath("string(/)")) seen += text->stringValue();
            for (const XMLNodePtr& attribute : document->attributes()) seen += attribute->stringValue();
        }
        const XMLDocumentPtr recovered = XMLDocument::initWithData(report);
        for (const XMLNodePtr& child : recovered->children()) seen += child->stringValue();
        return seen;
    }

    // A parse that asks for every load the model never asks for (and without NONET): only the
    // entity loader stands between it and the resource. Returns the root element's text.
    static std::string parseAskingForEverything(const std::string& report) {
        xmlDocPtr document =
            xmlReadMemory(report.data(), static_cast<int>(report.size()), "", nullptr,
                          XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        xmlChar* content = document != nullptr ? xmlNodeGetContent(xmlDocGetRootElement(document)) : nullptr;
        std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        xmlFreeDoc(document);
        return text;
    }

    qv::testsupport::TempDirectory myDir;
    std::filesystem::path mySecretFile;
    std::filesystem::path myDtdFile;
};

TEST_F(SafetyTest, ExternalEntitiesAndDTDsAreNeverRead) {
    const std::string reports[] = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + fileURL(mySecretFile) + "\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM \"" + fileURL(myDtdFile) + "\"><r>&fromdtd;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + fileURL(myDtdFile) + "\"> %p;]><r>&fromdtd;</r>",
    };
    const std::string hostname = [] {
        const core::Data bytes = qv::testsupport::readBytes("/etc/hostname");
        return std::string(bytes.begin(), bytes.end());
    }();

    // Also with the process-wide defaults an XSLT processor sets up: entity substitution and DTD
    // loading switched on globally must not reach the report parser.
    const int oldSubstitute = xmlSubstituteEntitiesDefault(1);
    const int oldLoadDTD = xmlLoadExtDtdDefaultValue;
    xmlLoadExtDtdDefaultValue = XML_DETECT_IDS | XML_COMPLETE_ATTRS;
    for (const std::string& report : reports) {
        SCOPED_TRACE(report);
        const std::string seen = everythingVisible(bytesOf(report));
        EXPECT_EQ(seen.find(kSecret), std::string::npos);
        const std::string trimmedHost = hostname.substr(0, hostname.find('\n'));
        if (!trimmedHost.empty()) {
            EXPECT_EQ(seen.find("<r>" + trimmedHost), std::string::npos);
        }
    }
    xmlSubstituteEntitiesDefault(oldSubstitute);
    xmlLoadExtDtdDefaultValue = oldLoadDTD;
}

// The loader is the second line: even a parse that asks for substitution and DTD loading gets
// nothing, unless trusted code opened a scope for its own files.
TEST_F(SafetyTest, TheEntityLoaderRefusesOutsideATrustedScope) {
    xmlFreeDoc(XMLDocument::parseDocument(bytesOf("<r/>")));  // runs the one-time set-up
    const std::string report = "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + fileURL(mySecretFile) + "\">]><r>&e;</r>";
    auto substituted = [&report] { return parseAskingForEverything(report); };
    EXPECT_EQ(substituted().find(kSecret), std::string::npos);
    {
        TrustedLoadScope trusted;
        EXPECT_TRUE(TrustedLoadScope::isActive());
        EXPECT_NE(substituted().find(kSecret), std::string::npos);  // local files load in the scope
    }
    EXPECT_FALSE(TrustedLoadScope::isActive());
    EXPECT_EQ(substituted().find(kSecret), std::string::npos);
}

// A loopback listener that counts connections and hangs up on each at once, so a parser that
// tries to fetch something fails the test instead of waiting for an answer.
class ConnectionCounter {
public:
    ConnectionCounter() {
        myThread = std::thread([this] {
            while (!myStop) {
                pollfd waiting{myListener.fd(), POLLIN, 0};
                if (::poll(&waiting, 1, 20) > 0) {
                    const core::UniqueFd connection(::accept(myListener.fd(), nullptr, nullptr));
                    ++myConnections;
                }
            }
        });
    }
    ~ConnectionCounter() {
        myStop = true;
        myThread.join();
    }
    std::string baseURL() const { return myListener.origin() + "/"; }
    int port() const { return myListener.port(); }
    int connections() const { return myConnections; }

private:
    testsupport::LoopbackListener myListener;
    std::atomic<bool> myStop = false;
    std::atomic<int> myConnections = 0;
    std::thread myThread;
};

TEST_F(SafetyTest, NothingIsFetchedOverTheNetwork) {
    ConnectionCounter listener;
    {
        // The counter sees a connection, so that its count staying at one below means something.
        const core::UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(listener.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        for (int i = 0; i < 200 && listener.connections() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(listener.connections(), 1);
    }
    const std::string base = listener.baseURL();
    const std::string reports[] = {
        "<!DOCTYPE r SYSTEM \"" + base + "r.dtd\"><r/>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + base + "e.xml\">]><r>&e;</r>",
    };
    xmlFreeDoc(XMLDocument::parseDocument(bytesOf("<r/>")));  // runs the one-time set-up
    for (const std::string& report : reports) {
        everythingVisible(bytesOf(report));
        parseAskingForEverything(report);
        TrustedLoadScope trusted;  // trusted loads stay off the network too
        parseAskingForEverything(report);
    }
    EXPECT_EQ(listener.connections(), 1) << "the parser connected to " << base;
}

}  // namespace
}  // namespace qv::preview
