/*
 * Checks the Base64 encoder and decoder with known pairs, line breaks after 64 characters, round
 * trips for lengths 1 to 199, and texts that must be refused.
 */
#include "qv/core/Base64.h"

#include <gtest/gtest.h>

#include "testsupport/Files.h"

namespace qv::core {
namespace {

using qv::testsupport::bytesOf;

using qv::testsupport::randomBytes;

TEST(Base64, StandardVectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(b64(bytesOf(plain)), encoded) << plain;
        // Decoding empty text gives none rather than empty Data, so this pair holds in one
        // direction only.
        if (!plain.empty()) {
            EXPECT_EQ(dataWithB64(encoded), bytesOf(plain)) << encoded;
        }
    }
}

TEST(Base64, LinesOf64WithNoFinalLineFeed) {
    const Data sixty = randomBytes(60, 1);
    const std::string text = b64(sixty);
    // 60 bytes become 80 characters, plus one line feed after the 64th; equal find and rfind
    // results prove it is the only one.
    ASSERT_EQ(text.size(), 81u);
    EXPECT_EQ(text.find('\n'), 64u);
    EXPECT_EQ(text.rfind('\n'), 64u);
    EXPECT_EQ(dataWithB64(text), sixty);

    EXPECT_EQ(b64(randomBytes(48, 2)).size(), 64u);      // exactly one line
    EXPECT_EQ(b64(randomBytes(96, 3)).find('\n'), 64u);  // two full lines
    EXPECT_NE(b64(randomBytes(96, 3)).back(), '\n');
}

TEST(Base64, RoundTripsEveryLengthAndIgnoresForeignCharacters) {
    for (std::size_t length = 1; length < 200; ++length) {
        const Data data = randomBytes(length, static_cast<std::uint32_t>(length));
        ASSERT_EQ(dataWithB64(b64(data)), data) << length;
    }
    // Foreign characters are skipped wherever they stand, even between the two padding signs.
    EXPECT_EQ(dataWithB64(" Zm9v\r\nYmFy\t"), bytesOf("foobar"));
    EXPECT_EQ(dataWithB64("Zm\n9v*Yg=\n="), bytesOf("foob"));
}

TEST(Base64, TextThatDoesNotDecodeGivesNone) {
    // Covers nothing to decode, incomplete groups, data after padding and surplus padding.
    for (const std::string_view text : {"", "\n", "Z", "Zg=", "Zm9vY", "Zg==Zg==", "Zm9v=", "===="}) {
        EXPECT_FALSE(dataWithB64(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace qv::core
