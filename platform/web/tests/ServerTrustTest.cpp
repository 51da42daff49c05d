// Server trust over real certificates made here: which chains verify for which host against
// which anchors, the result codes that say so, where the answer arrives, and common names.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/TestCertificates.h"
#include "testsupport/TempDirectory.h"
#include "qv/web/ServerTrust.h"
#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web {
namespace {

using testing::LeafRequest;
using testing::makeCertificateAuthority;
using testing::makeServerCertificate;

// Keeps the thread next to the result, so a test can check where the callback ran as well as what
// it said.
struct Answer {
    TrustResult result;
    std::thread::id thread;
};

// Turns the asynchronous evaluation into a blocking call. The mutex guards answer between the two
// threads, and the predicate covers a result that arrives before the wait starts, when the
// notification alone would be missed. With no answer in ten seconds the expectation fails and
// Invalid is returned with an empty thread id, so the caller never reads an empty optional.
Answer evaluate(const ServerTrust& trust) {
    std::mutex lock;
    std::condition_variable arrived;
    std::optional<Answer> answer;
    trust.evaluateAsync([&](TrustResult result) {
        std::lock_guard hold(lock);
        answer = Answer{result, std::this_thread::get_id()};
        arrived.notify_one();
    });
    std::unique_lock hold(lock);
    EXPECT_TRUE(arrived.wait_for(hold, std::chrono::seconds(10), [&] { return answer.has_value(); }));
    return answer.value_or(Answer{TrustResult::Invalid, {}});
}

class ServerTrustTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ourAuthority = new testing::TestCertificate(makeCertificateAuthority("QV Test CA"));
        ourDirectory = new testsupport::TempDirectory;
        // The anchor file is written from the authority's own certificate, so the authority and
        // the directory have to exist first.
        auto database =
            TrustDatabase::databaseWithAnchorFile(ourDirectory->write("ca.pem", ourAuthority->certificatePEM));
        ASSERT_TRUE(database) << database.error().description();
        ourDatabase = new std::shared_ptr<TrustDatabase>(*database);
    }
    // Goes in the reverse order of creation. If the database could not be loaded, its pointer is
    // still null, and deleting null does nothing.
    static void TearDownTestSuite() {
        delete ourDatabase;
        delete ourDirectory;
        delete ourAuthority;
    }

    static inline testing::TestCertificate* ourAuthority;
    static inline testsupport::TempDirectory* ourDirectory;
    static inline std::shared_ptr<TrustDatabase>* ourDatabase;
};

TEST_F(ServerTrustTest, ResultsForHostsAnchorsAndValidity) {
    struct Case {
        const char* name;
        LeafRequest leaf;
        std::string host;
        bool ourAnchors;
        TrustResult expected;
    };
    // Each row differs from the first in one respect. Times are offsets from now: the expired leaf
    // starts 48 hours back and lasts 24, so it ended 24 hours ago, while the last one starts 24
    // hours ahead. A chain that verifies gives Unspecified, and every mismatch here gives
    // RecoverableTrustFailure.
    const Case cases[] = {
        {"address it was made for", {}, "127.0.0.1", true, TrustResult::Unspecified},
        {"name it was made for", {}, "localhost", true, TrustResult::Unspecified},
        {"other host", {}, "example.org", true, TrustResult::RecoverableTrustFailure},
        {"system anchors only", {}, "127.0.0.1", false, TrustResult::RecoverableTrustFailure},
        {"expired",
         {.validFrom = -std::chrono::hours(48), .validFor = std::chrono::hours(24)},
         "127.0.0.1",
         true,
         TrustResult::RecoverableTrustFailure},
        {"not yet valid",
         {.validFrom = std::chrono::hours(24)},
         "127.0.0.1",
         true,
         TrustResult::RecoverableTrustFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestCertificate leaf = makeServerCertificate(*ourAuthority, c.leaf);
        // A null database leaves only the system's anchors, which do not include the authority
        // made for this suite, so an otherwise good leaf fails.
        auto trust = ServerTrust::trustWithPEMChain(leaf.certificatePEM, c.host, c.ourAnchors ? *ourDatabase : nullptr);
        ASSERT_TRUE(trust) << trust.error().description();
        Answer answer = evaluate(**trust);
        EXPECT_EQ(answer.result, c.expected);
        // The callback must not run on the calling thread; code that uses the result has to allow
        // for that.
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_EQ(isTrustedResult(answer.result), c.expected == TrustResult::Unspecified);
    }
}

TEST_F(ServerTrustTest, CommonNamesOfTheChainLeafFirst) {
    testing::TestCertificate leaf = makeServerCertificate(*ourAuthority);
    // Joining the two PEM texts makes a chain of two, and their order sets the indexes: 0 is the
    // leaf, 1 the authority, and 2 is past the end.
    auto chain =
        ServerTrust::trustWithPEMChain(leaf.certificatePEM + ourAuthority->certificatePEM, "127.0.0.1", *ourDatabase);
    ASSERT_TRUE(chain);
    EXPECT_EQ((*chain)->certificateCount(), 2u);
    EXPECT_EQ((*chain)->commonNameOfCertificateAtIndex(0), "QV Test Server");
    EXPECT_EQ((*chain)->commonNameOfCertificateAtIndex(1), "QV Test CA");
    EXPECT_EQ((*chain)->commonNameOfCertificateAtIndex(2), std::nullopt);
    EXPECT_EQ(evaluate(**chain).result, TrustResult::Unspecified);

    testing::TestCertificate nameless = makeServerCertificate(*ourAuthority, {.commonName = std::nullopt});
    auto unnamed = ServerTrust::trustWithPEMChain(nameless.certificatePEM, "127.0.0.1", *ourDatabase);
    ASSERT_TRUE(unnamed);
    // Here nullopt means a certificate without a common name, while above it meant an index past
    // the end; certificateCount tells the two apart.
    EXPECT_EQ((*unnamed)->commonNameOfCertificateAtIndex(0), std::nullopt);
    // A chain may verify without a common name (the address is in the alternative names).
    EXPECT_EQ(evaluate(**unnamed).result, TrustResult::Unspecified);
}

TEST_F(ServerTrustTest, WhatCannotBeEvaluated) {
    // Both fail while the object is being made, so bad input shows up as an error there and not as
    // a trust result.
    EXPECT_FALSE(ServerTrust::trustWithPEMChain("not a certificate", "127.0.0.1"));
    EXPECT_FALSE(TrustDatabase::databaseWithAnchorFile(*ourDirectory / "missing.pem"));

    // A trust evaluated while nothing else holds it: the evaluation keeps it alive.
    auto trust = std::make_shared<scripted::ScriptedServerTrust>(TrustResult::Proceed,
                                                                 std::vector<std::optional<std::string>>{"a"});
    std::weak_ptr<scripted::ScriptedServerTrust> weak = trust;
    std::mutex lock;
    std::condition_variable arrived;
    std::optional<TrustResult> answer;
    // The waiting is written out here because evaluate takes a reference and needs the trust alive
    // throughout, whereas this test releases it between the call and the wait.
    trust->evaluateAsync([&](TrustResult result) {
        std::lock_guard hold(lock);
        answer = result;
        arrived.notify_one();
    });
    trust.reset();
    std::unique_lock hold(lock);
    // An assertion, not an expectation, because the next line dereferences answer and must not run
    // without one.
    ASSERT_TRUE(arrived.wait_for(hold, std::chrono::seconds(10), [&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, TrustResult::Proceed);
}

}  // namespace
}  // namespace qv::web
