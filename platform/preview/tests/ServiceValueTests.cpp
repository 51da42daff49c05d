/*
 * Checks the small value calls around a generator: parsing and comparing UUIDs, counting plug-in
 * instances per factory, and keeping what is handed to a preview request. The counts are kept
 * behind free functions rather than in an object of the test, so a test has to undo the instances
 * it adds.
 */
#include <gtest/gtest.h>

#include "qv/previewservice/GeneratorInterface.h"
#include "qv/previewservice/PlugInRegistry.h"
#include "qv/previewservice/PreviewRequest.h"
#include "qv/previewservice/UUID.h"

namespace qv::previewservice {
namespace {

TEST(UUIDTest, TextFormsParseOrAreRefused) {
    const auto upper = CFUUIDCreateFromString("612190DE-E898-4733-A7A7-C072010A186D");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->string(), "612190DE-E898-4733-A7A7-C072010A186D");
    // Bytes follow the order of the text: the first pair, 61, is byte 0 and the last pair, 6D, is
    // byte 15.
    EXPECT_EQ(CFUUIDGetUUIDBytes(*upper).bytes[0], 0x61);
    EXPECT_EQ(CFUUIDGetUUIDBytes(*upper).bytes[15], 0x6D);
    const auto lower = CFUUIDCreateFromString("612190de-e898-4733-a7a7-c072010a186d");
    EXPECT_TRUE(CFEqual(lower.get(), upper.get()));

    // In order: empty, one digit short, one digit too many, a hyphen one place late, a plus for a
    // hyphen, a digit that is not hexadecimal, and braces. The braced text is 36 characters long
    // like a valid one, so a length check alone would let it through.
    for (const char* bad : {"", "612190DE-E898-4733-A7A7-C072010A186", "612190DE-E898-4733-A7A7-C072010A186DD",
                            "612190DEE-898-4733-A7A7-C072010A186D", "612190DE-E898-4733-A7A7+C072010A186D",
                            "612190DG-E898-4733-A7A7-C072010A186D", "{612190DE-E898-4733-A7A7-C072010A18}"}) {
        EXPECT_EQ(CFUUIDCreateFromString(bad), nullptr) << bad;
    }
}

TEST(UUIDTest, BytesAndTextMakeEqualObjects) {
    const auto fromText = CFUUIDCreateFromString("5E2D9680-5022-40FA-B806-43349622E5B9");
    const auto fromBytes = CFUUIDGetConstantUUIDWithBytes(kQLGeneratorTypeID);
    ASSERT_NE(fromText, nullptr);
    // The objects are distinct, so equality has to come from their bytes and not from their
    // addresses.
    EXPECT_NE(fromText.get(), fromBytes.get());
    EXPECT_TRUE(CFEqual(fromText.get(), fromBytes.get()));
    EXPECT_FALSE(CFEqual(fromText.get(), CFUUIDGetConstantUUIDWithBytes(kQLGeneratorCallbacksInterfaceID).get()));
    EXPECT_FALSE(CFEqual(fromText.get(), nullptr));
    EXPECT_EQ(uuidWithBytes(kQLGeneratorCallbacksInterfaceID).string(), "865AF5E0-6D30-4345-951B-D37105754F2D");
    // The wire form and the core's bytes are the same sixteen bytes, both ways.
    EXPECT_EQ(CFUUIDGetUUIDBytes(uuidWithBytes(kQLGeneratorTypeID)), kQLGeneratorTypeID);
}

TEST(PlugInRegistryTest, CountsInstancesPerFactory) {
    const auto first = core::UUID::fromString("00000000-0000-0000-0000-0000000000A1").value();
    const auto second = core::UUID::fromString("00000000-0000-0000-0000-0000000000A2").value();
    CFPlugInAddInstanceForFactory(&first);
    CFPlugInAddInstanceForFactory(&first);
    CFPlugInAddInstanceForFactory(&second);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&first), 2u);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&second), 1u);

    CFPlugInRemoveInstanceForFactory(&first);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&first), 1u);
    CFPlugInRemoveInstanceForFactory(&first);
    // One removal more than was added: the count for first goes 2, 1, 0 and must then stay at 0
    // instead of wrapping round.
    CFPlugInRemoveInstanceForFactory(&first);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&first), 0u);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&second), 1u);
    CFPlugInRemoveInstanceForFactory(&second);
    EXPECT_EQ(CFPlugInInstanceCountForFactory(&second), 0u);
}

TEST(PreviewRequestTest, KeepsWhatTheGeneratorHandsOver) {
    QLPreviewRequest request;
    EXPECT_FALSE(request.wasAnswered());
    auto html = std::make_shared<const core::Data>(core::Data{'<', 'p', '>'});
    QLPreviewRequestSetDataRepresentation(&request, html, kUTTypeHTML, nullptr);
    EXPECT_TRUE(request.wasAnswered());
    // Compares shared pointers, so the request must hold the very same data object, not an equal
    // copy.
    EXPECT_EQ(request.data(), html);
    EXPECT_EQ(request.contentType(), "public.html");

    QLPreviewRequest empty;
    QLPreviewRequestSetDataRepresentation(&empty, nullptr, kUTTypeHTML, nullptr);
    // Being answered is separate from having data: handing over null still counts as an answer.
    EXPECT_TRUE(empty.wasAnswered());
    EXPECT_EQ(empty.data(), nullptr);
}

}  // namespace
}  // namespace qv::previewservice
