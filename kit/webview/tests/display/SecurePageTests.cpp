// Certificate trust of an outside page on the real engines: a local TLS server with a
// certificate made here, trusted with the test's authority among the anchors and untrusted
// with the system's alone.
#include <QVKit/QVWebView.h>

#include <gtest/gtest.h>

#include <qv/ui/Application.h>
#include <qv/ui/Window.h>
#include <qv/web/EngineProvider.h>

#include <atomic>

#include "support/LocalTLSServer.h"
#include "support/MainLoop.h"
#include "support/TestCertificates.h"
#include "testsupport/TempDirectory.h"

namespace qv::kit::test {
namespace {

using qv::web::testing::runUntil;

// Judges one page twice on each engine, first with the test's own authority among the anchors and
// then without it. The suite setup makes the authority, the server certificate it signs, the local
// server and the trust database, and both parameter runs share these static members. The test
// itself decides which database the process-wide provider uses, so the order matters: it loads
// with ourDatabase, switches to nullptr and reloads. The view's answers and its two callbacks then
// show the change of verdict.
class SecurePageTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        qv::web::testing::allowWebKitToRunAsRoot();
        ASSERT_TRUE(qv::ui::Application::useGtkBackend()) << "no display";
        const auto authority = qv::web::testing::makeCertificateAuthority("QV Test CA");
        const auto leaf = qv::web::testing::makeServerCertificate(authority);
        ourServer = std::make_unique<qv::web::testing::LocalTLSServer>(leaf.certificatePEM, leaf.privateKeyPEM,
                                                                       "<p>secure page</p>");
        // The engine loads the page as after a user allowed its certificate; trust is judged apart.
        ASSERT_TRUE(qv::web::EngineProvider::shared()->allowTLSCertificateForHost(leaf.certificatePEM, "127.0.0.1"));
        auto database =
            qv::web::TrustDatabase::databaseWithAnchorFile(ourDirectory.write("ca.pem", authority.certificatePEM));
        ASSERT_TRUE(database);
        ourDatabase = *database;
    }
    static void TearDownTestSuite() {
        // The shared provider outlives this suite, so the database is detached before it is
        // released; otherwise later tests in the same program could still be judged with the test
        // authority.
        qv::web::EngineProvider::shared()->setTrustDatabase(nullptr);
        ourServer.reset();
        ourDatabase.reset();
    }

    static inline std::unique_ptr<qv::web::testing::LocalTLSServer> ourServer;
    static inline std::shared_ptr<qv::web::TrustDatabase> ourDatabase;
    static inline qv::testsupport::TempDirectory ourDirectory;
};

TEST_P(SecurePageTest, ATrustedPageIsSecureAndAnUntrustedOneAfterItIsReported) {
    auto window = qv::ui::Window::make({100, 100, 400, 300}, qv::ui::WindowStyle::Titled, false);
    auto view = QVWebView::make({0, 0, 400, 300});
    view->setApi(GetParam());
    std::atomic<int> failures{0};
    view->setSecureConnectionFailure([&] { ++failures; });
    int ready = 0;
    view->setReadyHandler([&] { ++ready; });
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();

    qv::web::EngineProvider::shared()->setTrustDatabase(ourDatabase);
    view->loadURL(*qv::foundation::URL::URLWithString(ourServer->url()));
    EXPECT_TRUE(runUntil([&] { return view->secure(); }));
    EXPECT_EQ(view->commonName(), "QV Test Server");
    EXPECT_EQ(failures, 0);

    qv::web::EngineProvider::shared()->setTrustDatabase(nullptr);  // the system's anchors only
    // The count is taken before the reload so that the wait cannot be met by the first load: if
    // that left ready at 1, the condition needs at least 2, together with exactly one failure.
    const int before = ready;
    view->reload();
    EXPECT_TRUE(runUntil([&] { return ready > before && failures == 1; }));
    EXPECT_FALSE(view->secure());
    // The name comes from the certificate the server presents, so it stays readable when the chain
    // is not trusted.
    EXPECT_EQ(view->commonName(), "QV Test Server");
    // The handlers refer to failures and ready, which are declared after view and so would be
    // destroyed before it; this reference to the view is dropped while they still exist.
    view.reset();
    window->close();
}

// The parameter goes unchanged to setApi, and the name generator turns 0 and 1 into the test name
// suffixes Modern and Legacy.
INSTANTIATE_TEST_SUITE_P(Engines, SecurePageTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Modern") : std::string("Legacy");
                         });

}  // namespace
}  // namespace qv::kit::test
