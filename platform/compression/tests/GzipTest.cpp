#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <zlib.h>

#include "qv/compression/DataCompression.h"
#include "qv/compression/DeflateStream.h"
#include "qv/compression/GzipMemberReader.h"
#include "qv/core/RegularFile.h"
#include "support/CompressionFixtures.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::compression {
namespace {

using testing::bytesOf;

void appendLE(core::Data& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t crcOf(core::ByteView data) {
    return static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

constexpr std::uint8_t kPlainHeader[] = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 3};

// Hand-made gzip members: header fields are appended in the order the format puts them.
class Member {
public:
    Member& flags(std::uint8_t bits) {
        myHeader[3] |= bits;
        return *this;
    }
    Member& extra(core::ByteView field) {
        flags(0x04);
        appendLE(myHeader, static_cast<std::uint32_t>(field.size()), 2);
        myHeader.insert(myHeader.end(), field.begin(), field.end());
        return *this;
    }
    Member& text(std::uint8_t flag, std::string_view value, bool terminated = true) {
        flags(flag);
        myHeader.insert(myHeader.end(), value.begin(), value.end());
        if (terminated) myHeader.push_back(0);
        return *this;
    }
    Member& headerCRC(std::uint32_t adjust = 0) {
        flags(0x02);
        appendLE(myHeader, (crcOf(myHeader) + adjust) & 0xFFFF, 2);
        return *this;
    }
    // withBody false leaves the deflate stream out: header, then the trailer at once.
    core::Data build(core::ByteView contents, bool withBody = true) const {
        core::Data file = myHeader;
        const core::Data body = withBody ? *zip(contents) : core::Data{};
        file.insert(file.end(), body.begin(), body.end());
        appendLE(file, crcOf(contents), 4);
        appendLE(file, static_cast<std::uint32_t>(contents.size()), 4);
        return file;
    }

private:
    core::Data myHeader = core::Data(std::begin(kPlainHeader), std::end(kPlainHeader));
};

const core::Data kContents = bytesOf("<report>fine</report>\n");

TEST(Gzip, EmptyInputAndFixedHeader) {
    const core::Data expected = {0x1F, 0x8B, 0x08, 0x01, 0, 0, 0, 0, 0, 0x07, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(gzip({}), expected);
    const core::Data file = *gzip(kContents);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 10, file.begin()));
}

TEST(Gzip, RoundTripsBeyondOneWindow) {
    const core::Data data = testing::textBytes(3 * 1024 * 1024 + 5);
    EXPECT_EQ(ungzip(*gzip(data)), data);
}

// Our files must read back with the standard tool, and its files with ours.
TEST(Gzip, InteroperatesWithTheStandardTool) {
    qv::testsupport::TempDirectory dir;
    const core::Data data = testing::textBytes(1'500'000);
    const auto plain = dir / "report.xml";
    qv::testsupport::writeFile(plain, data);

    const auto ours = dir / "ours.gz";
    qv::testsupport::writeFile(ours, *gzip(data));
    const qv::testsupport::ProgramResult unpacked = qv::testsupport::runProgram({QV_GZIP_PROGRAM, "-dc", ours});
    ASSERT_EQ(unpacked.exitStatus, 0);
    EXPECT_EQ(bytesOf(unpacked.standardOutput), data);

    const std::pair<const char*, bool> tools[] = {{"-c", true}, {"-nc", false}, {"-9c", true}};
    for (const auto& [options, storesName] : tools) {
        SCOPED_TRACE(options);
        const qv::testsupport::ProgramResult packed = qv::testsupport::runProgram({QV_GZIP_PROGRAM, options, plain});
        ASSERT_EQ(packed.exitStatus, 0);
        const core::Data written = bytesOf(packed.standardOutput);
        ASSERT_GT(written.size(), 10u);
        ASSERT_EQ((written[3] & 0x08) != 0, storesName);  // the fixture is what it claims to be
        EXPECT_EQ(ungzip(written), data);
    }
}

TEST(Gzip, HeaderFieldsAndDamage) {
    const core::Data good = Member().build(kContents);
    auto changed = [&](std::size_t position, std::uint8_t value) {
        core::Data copy = good;
        copy[position] = value;
        return copy;
    };
    core::Data twoMembers = good;
    const core::Data second = Member().build(bytesOf("second"));
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    core::Data twinMembers = good;  // the first member's trailer matches the one at the very end
    twinMembers.insert(twinMembers.end(), good.begin(), good.end());
    core::Data garbageBeforeTrailer(good.begin(), good.end() - 8);
    garbageBeforeTrailer.push_back(0xAA);
    garbageBeforeTrailer.insert(garbageBeforeTrailer.end(), good.end() - 8, good.end());

    const struct {
        const char* label;
        core::Data file;
        bool accepted;
    } cases[] = {
        {"plain member", good, true},
        {"text flag", Member().flags(0x01).build(kContents), true},
        {"extra field", Member().extra(bytesOf("AB\x02\x00xy")).build(kContents), true},
        {"name", Member().text(0x08, "report.xml").build(kContents), true},
        {"name and comment", Member().text(0x08, "r.xml").text(0x10, "for you").build(kContents), true},
        {"header checksum", Member().text(0x08, "r.xml").headerCRC().build(kContents), true},
        // Only the trailer vouches for the contents; a wrong header checksum alone does not refuse.
        {"wrong header checksum", Member().text(0x08, "r.xml").headerCRC(1).build(kContents), true},
        {"17 bytes", core::Data(good.begin(), good.begin() + 17), false},
        {"first signature byte", changed(0, 0x1E), false},
        {"second signature byte", changed(1, 0x8C), false},
        {"method", changed(2, 0x07), false},
        {"reserved bit 0x20", changed(3, 0x20), false},
        {"reserved bit 0x40", changed(3, 0x40), false},
        {"reserved bit 0x80", changed(3, 0x80), false},
        {"name without its zero", Member().text(0x08, std::string(40, 'n'), false).build({}), false},
        {"header checksum into the trailer",
         [] {
             core::Data file = {0x1F, 0x8B, 0x08, 0x02, 0, 0, 0, 0, 0, 3, 0xAB};
             file.insert(file.end(), 8, 0);
             return file;
         }(),
         false},
        {"header checksum, then no body", Member().headerCRC().build({}, false), false},
        {"name running through a trailer without zeros",
         [] {
             core::Data file = {0x1F, 0x8B, 0x08, 0x08, 0, 0, 0, 0, 0, 3};
             file.insert(file.end(), 20, 'n');
             file.insert(file.end(), 8, 0xFF);
             return file;
         }(),
         false},
        {"altered CRC", changed(good.size() - 8, good[good.size() - 8] ^ 0x01), false},
        {"altered length", changed(good.size() - 1, 0x01), false},
        {"damaged body", changed(12, good[12] ^ 0x10), false},
        {"truncated by one byte", core::Data(good.begin(), good.end() - 1), false},
        {"truncated body", core::Data(good.begin(), good.begin() + 20), false},
        {"two members", twoMembers, false},
        {"two identical members", twinMembers, false},
        {"garbage before the trailer", garbageBeforeTrailer, false},
    };
    qv::testsupport::TempDirectory dir;
    for (const auto& [label, file, accepted] : cases) {
        const std::optional<core::Data> contents = ungzip(file);
        EXPECT_EQ(contents.has_value(), accepted) << label;
        if (accepted && contents) {
            EXPECT_EQ(*contents, kContents) << label;
        }
        // Read from a file in chunks, header fields split anywhere: the same verdict and bytes.
        const auto path = dir / "member.gz";
        qv::testsupport::writeFile(path, file);
        const auto opened = core::openRegularFile(path, UINT64_MAX);
        ASSERT_TRUE(opened) << label;
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{64} << 10}) {
            for (const auto unpack : {&ungzipFile, &ungzipFileAhead}) {
                const char* how = unpack == &ungzipFile ? " in chunks of " : " unpacked ahead in chunks of ";
                core::Data streamed;
                const bool intact = unpack(
                    *opened, kUnlimitedSize,
                    [&](core::ByteView window) {
                        streamed.insert(streamed.end(), window.begin(), window.end());
                        return true;
                    },
                    chunk);
                EXPECT_EQ(intact, accepted) << label << how << chunk;
                if (accepted && intact) EXPECT_EQ(streamed, kContents) << label << how << chunk;
            }
        }
    }
}

// Unpacked ahead on its own thread, a large member reaches the consumer whole and in order, and a
// consumer that stops early stops the unpacking.
TEST(Gzip, UnpackingAheadDeliversEveryWindowInOrderAndStopsWithTheConsumer) {
    qv::testsupport::TempDirectory dir;
    const core::Data data = testing::textBytes(9 * 1024 * 1024 + 17);
    const auto path = dir / "large.gz";
    qv::testsupport::writeFile(path, *gzip(data));
    const auto opened = core::openRegularFile(path, UINT64_MAX);
    ASSERT_TRUE(opened);
    core::Data seen;
    EXPECT_TRUE(ungzipFileAhead(*opened, kUnlimitedSize, [&](core::ByteView window) {
        seen.insert(seen.end(), window.begin(), window.end());
        return true;
    }));
    EXPECT_EQ(seen, data);
    int windows = 0;
    EXPECT_FALSE(ungzipFileAhead(*opened, kUnlimitedSize, [&](core::ByteView) { return ++windows < 2; }));
    EXPECT_EQ(windows, 2);
    // A ceiling below the contents refuses them, ahead as in place.
    EXPECT_FALSE(ungzipFileAhead(*opened, data.size() - 1, [](core::ByteView) { return true; }));
}

TEST(Gzip, ExtraFieldRunningIntoTheTrailerIsRefused) {
    core::Data file = Member().build(kContents);
    // Claim an extra field that reaches past the trailer start.
    file[3] |= 0x04;
    const std::size_t length = file.size();
    file[10] = static_cast<std::uint8_t>(length & 0xFF);
    file[11] = static_cast<std::uint8_t>(length >> 8);
    EXPECT_FALSE(ungzip(file));
}

// The ceiling is the largest size accepted: one byte less refuses contents of several windows.
TEST(Gzip, ACeilingRefusesContentsLargerThanIt) {
    const core::Data contents = testing::textBytes(5 * (1u << 20) / 2);
    const core::Data file = *gzip(contents);
    const core::Data stream = *zip(contents);
    EXPECT_EQ(ungzip(file, contents.size()), contents);
    EXPECT_FALSE(ungzip(file, contents.size() - 1));
    EXPECT_EQ(unzip(stream, contents.size()), contents);
    EXPECT_FALSE(unzip(stream, contents.size() - 1));
    CRC32 checksum;
    EXPECT_FALSE(performUnzip(stream, &checksum, contents.size() - 1));
    EXPECT_LT(checksum.byteCount(), contents.size());  // nothing past the ceiling was handed on
}

// Unpacking into a consumer hands on the contents in order, window by window, and only an intact
// member reports success; a consumer that declines stops the expansion there.
TEST(Gzip, UnpackingIntoAConsumer) {
    const core::Data contents = testing::textBytes(5 * (1u << 20) / 2);
    const core::Data file = *gzip(contents);
    core::Data received;
    std::size_t windows = 0;
    EXPECT_TRUE(ungzip(file, kUnlimitedSize, [&](core::ByteView window) {
        EXPECT_LE(window.size(), DeflateStream::kWindowSize);
        received.insert(received.end(), window.begin(), window.end());
        ++windows;
        return true;
    }));
    EXPECT_EQ(received, contents);
    EXPECT_GE(windows, 3u);

    std::size_t declined = 0;
    EXPECT_FALSE(ungzip(file, kUnlimitedSize, [&](core::ByteView) { return ++declined < 2; }));
    EXPECT_EQ(declined, 2u);

    core::Data damaged = file;
    damaged[damaged.size() - 8] ^= 0x01;  // the CRC-32: every window arrives, then the refusal
    received.clear();
    EXPECT_FALSE(ungzip(damaged, kUnlimitedSize, [&](core::ByteView window) {
        received.insert(received.end(), window.begin(), window.end());
        return true;
    }));
    EXPECT_EQ(received, contents);
}

// Virtual memory this process maps now, from /proc/self/statm (first field, in pages).
rlim_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Exits 0 when ungzip refuses file, in a process whose address space ends 512 MiB above what
// it maps now.
[[noreturn]] void refuseUnderAddressLimit(const core::Data& file, std::size_t ceiling) {
    const rlim_t limit = mappedBytes() + (rlim_t{512} << 20);
    const rlimit bounded{limit, limit};
    if (setrlimit(RLIMIT_AS, &bounded) != 0) std::_Exit(3);
    std::_Exit(ungzip(file, ceiling) ? 2 : 0);
}

// A small file that expands to far more than it is allowed to, whatever its trailer claims,
// is refused without the expansion or a reservation for it ever passing the ceiling: under
// the address limit, expanding or reserving 1 GiB would end the child.
TEST(Gzip, ExpansionBombsStopAtTheCeilingWithoutReservingPastIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer run-times reserve more address space than the limit allows";
#endif
    constexpr std::size_t kCeiling = std::size_t{64} << 20;
    const core::Data oneGiB = testing::zerosDeflateStream(1024);
    const struct {
        const char* label;
        core::Data file;
        std::size_t ceiling;
    } cases[] = {
        {"honest length beyond the ceiling", testing::gzipMemberClaiming(oneGiB, 1u << 30), kCeiling},
        {"honest length beyond the parser's limit",
         testing::gzipMemberClaiming(testing::zerosDeflateStream(3072), 3u << 30), INT_MAX},
        {"forged small length", testing::gzipMemberClaiming(oneGiB, 1000), kCeiling},
        {"forged length at the ceiling", testing::gzipMemberClaiming(oneGiB, kCeiling), kCeiling},
    };
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const auto& [label, file, ceiling] : cases) {
        EXPECT_EXIT(refuseUnderAddressLimit(file, ceiling), ::testing::ExitedWithCode(0), "") << label;
    }
}

}  // namespace
}  // namespace qv::compression
