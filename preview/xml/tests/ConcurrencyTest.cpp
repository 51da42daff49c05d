#include <gtest/gtest.h>

#include <thread>

#include "support/TestSupport.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

// Previews may run on several threads at once, each with its own documents; the one-time
// library set-up and the shared decimal formatter are reached first from all of them together.
TEST(XMLConcurrency, DocumentsOnSeparateThreadsDoNotInterfere) {
    constexpr int kThreads = 8;
    int results[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results] {
            const std::string text = "<r><n>1,00" + std::to_string(t) + "</n></r>";
            const XMLDocumentPtr document = XMLDocument::initWithData(testing::bytesOf(text));
            const XMLNodePtr n = document->nodeAtXPath("n");
            document->addNode("t", std::to_string(t));
            const bool serialised =
                document->XML().value_or("").find("<t>" + std::to_string(t) + "</t>") != std::string::npos;
            results[t] = n && serialised ? static_cast<int>(n->numberValue().value_or(Number(0.0)).doubleValue()) : -1;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], 1000 + t);
}

}  // namespace
}  // namespace qv::preview
