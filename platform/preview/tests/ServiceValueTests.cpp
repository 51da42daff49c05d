#include <gtest/gtest.h>

#include "platform/preview/GeneratorInterface.h"
#include "platform/preview/PlugInRegistry.h"
#include "platform/preview/PreviewRequest.h"
#include "platform/preview/URL.h"
#include "platform/preview/UUID.h"

namespace qv::platform {
namespace {

TEST(UUIDTest, TextFormsParseOrAreRefused) {
    const auto upper = UUID::fromString("612190DE-E898-4733-A7A7-C072010A186D");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->string(), "612190DE-E898-4733-A7A7-C072010A186D");
    EXPECT_EQ(upper->bytes().bytes[0], 0x61);
    EXPECT_EQ(upper->bytes().bytes[15], 0x6D);
    EXPECT_EQ(UUID::fromString("612190de-e898-4733-a7a7-c072010a186d"), upper);

    for (const char* bad : {"", "612190DE-E898-4733-A7A7-C072010A186", "612190DE-E898-4733-A7A7-C072010A186DD",
                            "612190DEE-898-4733-A7A7-C072010A186D", "612190DE-E898-4733-A7A7+C072010A186D",
                            "612190DG-E898-4733-A7A7-C072010A186D", "{612190DE-E898-4733-A7A7-C072010A18}"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
        EXPECT_EQ(CFUUIDCreateFromString(bad), nullptr) << bad;
    }
}

TEST(UUIDTest, BytesAndTextMakeEqualObjects) {
    const auto fromText = CFUUIDCreateFromString("5E2D9680-5022-40FA-B806-43349622E5B9");
    const auto fromBytes = CFUUIDGetConstantUUIDWithBytes(kQLGeneratorTypeID);
    ASSERT_NE(fromText, nullptr);
    EXPECT_NE(fromText.get(), fromBytes.get());
    EXPECT_TRUE(CFEqual(fromText.get(), fromBytes.get()));
    EXPECT_FALSE(CFEqual(fromText.get(), CFUUIDGetConstantUUIDWithBytes(kQLGeneratorCallbacksInterfaceID).get()));
    EXPECT_FALSE(CFEqual(fromText.get(), nullptr));
    EXPECT_EQ(UUID::fromBytes(kQLGeneratorCallbacksInterfaceID).string(), "865AF5E0-6D30-4345-951B-D37105754F2D");
}

TEST(PlugInRegistryTest, CountsInstancesPerFactory) {
    const auto first = UUID::fromString("00000000-0000-0000-0000-0000000000A1").value();
    const auto second = UUID::fromString("00000000-0000-0000-0000-0000000000A2").value();
    CFPlugInAddInstanceForFactory(&first);
    CFPlugInAddInstanceForFactory(&first);
    CFPlugInAddInstanceForFactory(&second);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&first), 2u);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&second), 1u);

    CFPlugInRemoveInstanceForFactory(&first);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&first), 1u);
    CFPlugInRemoveInstanceForFactory(&first);
    CFPlugInRemoveInstanceForFactory(&first);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&first), 0u);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&second), 1u);
    CFPlugInRemoveInstanceForFactory(&second);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&second), 0u);
}

TEST(URLTest, FilePathsRoundTripThroughEncoding) {
    const auto url = URL::fileURLWithPath("/tmp/report one%.xml.gz");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "file:///tmp/report%20one%25.xml.gz");
    const auto parsed = URL::fileURLWithString(url->absoluteString());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->path(), "/tmp/report one%.xml.gz");
    EXPECT_EQ(URL::fileURLWithString("file://localhost/etc/x")->path(), "/etc/x");

    EXPECT_FALSE(URL::fileURLWithPath("relative/path"));
    for (const char* bad : {"http://host/x", "file://host/x", "file:///a%00b", "file:///a%2", "file:///a%zz"}) {
        EXPECT_FALSE(URL::fileURLWithString(bad)) << bad;
    }
}

TEST(PreviewRequestTest, KeepsWhatTheGeneratorHandsOver) {
    QLPreviewRequest request;
    EXPECT_FALSE(request.wasAnswered());
    auto html = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'<', 'p', '>'});
    QLPreviewRequestSetDataRepresentation(&request, html, kUTTypeHTML, nullptr);
    EXPECT_TRUE(request.wasAnswered());
    EXPECT_EQ(request.data(), html);
    EXPECT_EQ(request.contentType(), "public.html");

    QLPreviewRequest empty;
    QLPreviewRequestSetDataRepresentation(&empty, nullptr, kUTTypeHTML, nullptr);
    EXPECT_TRUE(empty.wasAnswered());
    EXPECT_EQ(empty.data(), nullptr);
}

}  // namespace
}  // namespace qv::platform
