#include <gtest/gtest.h>

#include "HostRun.h"

namespace qv::preview {
namespace {

using namespace qv::preview::testing;

// The committed .gz files are what the demo and users open; they must be the current
// templates (namespaces included), compressed. `cmake --build build --target
// update-preview-samples` rewrites them.
TEST(SampleReportTest, CommittedSamplesMatchTheirTemplates) {
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QV_GENERATED_SAMPLES_DIR)) {
        const auto committed = std::filesystem::path(QV_SAMPLES_DIR) / (entry.path().filename().string() + ".gz");
        const std::string packed = qv::testsupport::readFile(committed);
        const auto unpacked =
            compression::ungzip(core::ByteView(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()));
        ASSERT_TRUE(unpacked) << committed << " is missing or not intact gzip";
        EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), qv::testsupport::readFile(entry.path()))
            << committed << " is stale";
        ++compared;
    }
    EXPECT_GE(compared, 2);
}

}  // namespace
}  // namespace qv::preview
