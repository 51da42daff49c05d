#pragma once

// A gzip member (RFC 1952) unpacked from its bytes as they arrive, so that neither the packed
// nor the unpacked bytes are ever held whole. The trailer (the member's last 8 bytes) comes
// first, as a file read from both ends gives it: a trailer that admits no length within the
// ceiling refuses the member before anything is expanded. Then everything before the trailer,
// in pieces of any size, and finish(). Same rules as ungzip(): the header checked, the deflate
// stream ending exactly where the trailer begins, the CRC-32 and length matched at the end.
// One reader, one member, one thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "qv/compression/DataCompression.h"
#include "qv/compression/CRC32.h"
#include "qv/core/Bytes.h"
#include "qv/core/RegularFile.h"

namespace qv::compression {

class DeflateStream;

namespace gzipformat {

// The header fields in front of the deflate stream, taken a piece at a time.
class HeaderReader {
public:
    // Takes what it needs of bytes; how many it took. The header is done or has failed once
    // fewer than all were taken.
    std::size_t take(core::ByteView bytes);
    bool done() const { return myState == State::Done; }
    bool failed() const { return myState == State::Failed; }
    std::size_t size() const { return mySize; }  // header bytes taken so far

private:
    enum class State { Fixed, ExtraLength, Extra, Name, Comment, HeaderCRC, Done, Failed };
    void next();

    State myState = State::Fixed;
    std::uint8_t myFlags = 0;
    std::array<std::uint8_t, 10> myFixed{};
    std::size_t myFieldTaken = 0;
    std::size_t myExtraLength = 0;
    std::size_t mySize = 0;
};

}  // namespace gzipformat

class GzipMemberReader {
public:
    static constexpr std::size_t kTrailerSize = 8;

    GzipMemberReader(core::ByteView trailer, std::size_t maximumSize, UnpackedBytesConsumer consume);
    ~GzipMemberReader();
    GzipMemberReader(const GzipMemberReader&) = delete;
    GzipMemberReader& operator=(const GzipMemberReader&) = delete;

    // The next bytes before the trailer; false once the member is refused (or consume declined).
    bool feed(core::ByteView bytes);
    // True when the member was intact and consume took every window.
    bool finish();

private:
    bool fail() { return myFailed = true, false; }
    void deliver(const std::uint8_t* window, std::int64_t size);

    gzipformat::HeaderReader myHeader;
    std::unique_ptr<DeflateStream> myStream;
    CRC32 myChecksum;
    UnpackedBytesConsumer myConsume;
    std::function<void(const std::uint8_t*, std::int64_t)> myDeliver;
    std::uint32_t myStoredCRC = 0;
    std::uint32_t myStoredSize = 0;
    std::size_t myBodySize = 0;
    bool myFailed = false;
};

// A file unpacked as it is read: the trailer first, then the rest in chunks of
// chunkSize through one buffer, never more than the file's size when it was opened.
bool ungzipFile(const core::RegularFile& file, std::size_t maximumSize, const UnpackedBytesConsumer& consume,
                std::size_t chunkSize = std::size_t{256} << 10);

// ungzipFile with the reading and unpacking on a thread of its own, a few windows ahead of
// consume, which runs on the calling thread: unpacking overlaps what consume does with the
// bytes. The same result; consume sees the same windows in the same order. At most
// kWindowsAhead windows of DeflateStream::kWindowSize bytes wait at a time.
inline constexpr std::size_t kWindowsAhead = 4;
bool ungzipFileAhead(const core::RegularFile& file, std::size_t maximumSize, const UnpackedBytesConsumer& consume,
                     std::size_t chunkSize = std::size_t{256} << 10);

}  // namespace qv::compression
