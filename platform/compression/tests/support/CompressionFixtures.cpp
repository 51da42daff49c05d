/*
 * Makes the inputs and reference results for the compression tests. One group calls zlib directly,
 * in a single deflate call or an inflate loop, so its results do not depend on the code under
 * test. The other puts gzip members together by hand: the fixed header, a deflate body, then
 * checksum and length, low byte first. Of these, gzipRepeated packs through DeflateStream and
 * CRC32, while gzipMemberClaiming takes its body and length as given.
 */
#include "support/CompressionFixtures.h"

#include <algorithm>
#include <random>

namespace qv::compression::testing {

core::Data textBytes(std::size_t size) {
    static constexpr std::string_view kLine =
        "<gd:folder path=\"/home/user/Documents\" blocks=\"123456\" files=\"789\"/>\n";
    core::Data bytes;
    bytes.reserve(size);
    for (std::size_t n = 0; bytes.size() < size; ++n) {
        for (const char c : kLine) {
            if (bytes.size() == size) break;
            // Vary the digits so the text is not one repeated block.
            bytes.push_back(static_cast<std::uint8_t>(c >= '1' && c <= '9' ? '0' + (c - '0' + n) % 10 : c));
        }
    }
    return bytes;
}

}  // namespace qv::compression::testing

#include <zlib.h>

#include "qv/compression/CRC32.h"
#include "qv/compression/DeflateStream.h"

namespace qv::compression::testing {

namespace {

// One deflate call over all of data, ended with the given flush mode.
core::Data rawDeflateOnce(core::ByteView data, int level, int memoryLevel, int flush) {
    z_stream stream{};
    // Negative window bits ask for raw deflate, with no zlib header or trailer, and a 32 KiB
    // window.
    deflateInit2(&stream, level, Z_DEFLATED, -15, memoryLevel, Z_DEFAULT_STRATEGY);
    // The bound covers a finished stream; a flush adds at most an empty stored block.
    core::Data out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    // zlib counts input in a 32-bit uInt, so data has to stay below 4 GiB.
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    ::deflate(&stream, flush);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

core::Data zlibRawDeflate(core::ByteView data, int level, int memoryLevel) {
    return rawDeflateOnce(data, level, memoryLevel, Z_FINISH);
}

std::optional<core::Data> zlibRawInflate(core::ByteView data) {
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    core::Data out;
    int status = Z_OK;
    // Truncated input ends the loop too: once nothing is left to read, inflate makes no progress
    // and returns Z_BUF_ERROR, which gives none below.
    while (status == Z_OK) {
        std::uint8_t window[65536];
        stream.next_out = window;
        stream.avail_out = sizeof window;
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), window, window + (sizeof window - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

core::Data zerosDeflateStream(std::size_t mebibytes) {
    // A flush, unlike Z_FINISH, sets no final-block flag, so a reader carries on into the next
    // copy instead of stopping after the first MiB.
    const core::Data segment = rawDeflateOnce(core::Data(std::size_t{1} << 20, 0), Z_BEST_COMPRESSION, 9, Z_FULL_FLUSH);
    core::Data body;
    body.reserve(segment.size() * mebibytes + 2);
    for (std::size_t n = 0; n < mebibytes; ++n) body.insert(body.end(), segment.begin(), segment.end());
    body.push_back(0x03);  // final, empty fixed-Huffman block
    body.push_back(0x00);
    return body;
}

namespace {

constexpr std::uint8_t kHeader[] = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03};

// 1000 (0x3E8) is written as E8 03 00 00.
void appendLittleEndian32(core::Data& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

PackedText gzipRepeated(std::initializer_list<RepeatedText> pieces) {
    PackedText packed;
    packed.file.assign(std::begin(kHeader), std::end(kHeader));
    DeflateStream stream;
    CRC32 checksum;
    const DeflateStream::CompletionBlock collect = [&](const std::uint8_t* bytes, std::int64_t size) {
        packed.file.insert(packed.file.end(), bytes, bytes + size);
    };
    std::string window;
    // The checksum takes the plain bytes, not the packed ones. The chunk points into window, so
    // clearing comes last.
    const auto pack = [&] {
        const core::ByteView chunk(reinterpret_cast<const std::uint8_t*>(window.data()), window.size());
        checksum.addData(chunk);
        stream.deflate(chunk, false, collect);
        packed.size += window.size();
        window.clear();
    };
    for (const RepeatedText& piece : pieces) {
        // Appended in runs of about 64 KiB, so that millions of tiny pieces stay quick.
        const std::size_t perRun =
            std::max<std::size_t>(1, (std::size_t{64} << 10) / std::max<std::size_t>(1, piece.text.size()));
        // A 10-byte piece gives runs of 6553 copies; 20,000 of them go in as three full runs and
        // one of 341. A piece over 64 KiB goes in one copy at a time, and the inner max keeps an
        // empty text from dividing by zero.
        std::string run;
        for (std::size_t n = 0; n < std::min(perRun, piece.times); ++n) run += piece.text;
        for (std::size_t left = piece.times; left > 0;) {
            const std::size_t now = std::min(perRun, left);
            window.append(run, 0, now * piece.text.size());
            left -= now;
            if (window.size() >= DeflateStream::kWindowSize) pack();
        }
    }
    // Packs what is left below a full window; it must come before the stream is completed and the
    // checksum read.
    pack();
    stream.deflateComplete(collect);
    appendLittleEndian32(packed.file, checksum.value());
    appendLittleEndian32(packed.file, checksum.byteCount());
    return packed;
}

// Nothing compares storedSize with the body, so a stream of 1 GiB can claim 1000 bytes.
core::Data gzipMemberClaiming(core::ByteView body, std::uint32_t storedSize) {
    core::Data file(std::begin(kHeader), std::end(kHeader));
    file.reserve(sizeof kHeader + body.size() + 8);
    file.insert(file.end(), body.begin(), body.end());
    appendLittleEndian32(file, 0);
    appendLittleEndian32(file, storedSize);
    return file;
}

}  // namespace qv::compression::testing
