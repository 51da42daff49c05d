/*
 * Wraps zlib's streaming calls as one-shot functions over whole buffers. Both decoders share one
 * inflate loop and differ only in the window setting they pass and in whether leftover input is
 * tolerated. Bad input yields an empty optional, while a failed zlib setup or compression aborts
 * the process.
 */
#include "ZlibReference.h"

#include <zlib.h>

#include <cstdlib>

namespace qv::fuzz {
namespace {

std::optional<Inflated> inflateWith(core::ByteView input, std::size_t maximumSize, int windowBits) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) std::abort();
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    Inflated result;
    std::uint8_t window[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = window;
        stream.avail_out = sizeof window;
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof window - stream.avail_out;
        // Checked before appending, so the result never outgrows the limit; exactly maximumSize
        // bytes still pass. The error status set here makes the final test return none.
        if (result.bytes.size() + produced > maximumSize) {
            status = Z_BUF_ERROR;
            break;
        }
        result.bytes.insert(result.bytes.end(), window, window + produced);
        // Z_BUF_ERROR here means no progress with output space free: the input ran out first.
    }
    // With 10 bytes given and 3 left unread, consumed is 7.
    result.consumed = input.size() - stream.avail_in;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return result;
}

}  // namespace

std::optional<Inflated> zlibInflateRaw(core::ByteView input, std::size_t maximumSize) {
    return inflateWith(input, maximumSize, -15);
}

std::optional<core::Data> zlibGunzipExactlyOneMember(core::ByteView input, std::size_t maximumSize) {
    auto inflated = inflateWith(input, maximumSize, 16 + 15);
    // inflate stops at the end of the first member, so trailing bytes show up only as a smaller
    // consumed count.
    if (!inflated || inflated->consumed != input.size()) return std::nullopt;
    return std::move(inflated->bytes);
}

core::Data zlibDeflateRaw(core::ByteView input, int level, int strategy) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) std::abort();
    // deflateBound gives the worst-case size, which lets a single Z_FINISH call complete the
    // stream.
    core::Data output(deflateBound(&stream, input.size()));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

std::uint32_t zlibCRC32(core::ByteView input) {
    return static_cast<std::uint32_t>(crc32(0L, input.data(), static_cast<uInt>(input.size())));
}

void noteExpandedSize(std::size_t size) {
    // Volatile keeps the compiler from folding the loop away; size 5 takes three passes (5, 2, 1),
    // zero none.
    static volatile std::size_t passes;
    for (; size > 0; size >>= 1) passes = passes + 1;
}

}  // namespace qv::fuzz
