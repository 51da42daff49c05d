/*
 * Unpacks one gzip member piece by piece, so that neither the file nor its contents need be in
 * memory at once. The trailer comes first, because its length bounds the output; then feed() takes
 * header and body bytes in order, and finish() compares checksum and length. The consumer receives
 * windows before that comparison, so a false result at the end also condemns what it already took.
 * ungzipFile() does all this on the calling thread, while ungzipFileAhead() unpacks on a second
 * thread and passes windows through a bounded queue.
 */
#include "qv/compression/GzipMemberReader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "GzipFormat.h"
#include "qv/compression/DeflateStream.h"

namespace qv::compression {
namespace gzipformat {
namespace {

// Bit 0x01 has no entry because it adds no field: a header with it set is read like any other.
enum Flag : std::uint8_t {
    FlagHeaderCRC = 0x02,
    FlagExtra = 0x04,
    FlagName = 0x08,
    FlagComment = 0x10,
    FlagReserved = 0xE0,
};

}  // namespace

// Leaves the current field for the next one the flags announce, falling through those that are
// absent. With flags 0x0A the path is Fixed, Name, HeaderCRC, Done.
void HeaderReader::next() {
    myFieldTaken = 0;
    switch (myState) {
        case State::Fixed:
            myState = State::ExtraLength;
            if (myFlags & FlagExtra) return;
            [[fallthrough]];
        case State::ExtraLength:
        case State::Extra:
            myState = State::Name;
            if (myFlags & FlagName) return;
            [[fallthrough]];
        case State::Name:
            myState = State::Comment;
            if (myFlags & FlagComment) return;
            [[fallthrough]];
        case State::Comment:
            myState = State::HeaderCRC;
            // Only its place is checked, not its value: the contents' CRC-32 and length already
            // protect the data, and members whose writers got this checksum wrong still open.
            if (myFlags & FlagHeaderCRC) return;
            [[fallthrough]];
        default:
            myState = State::Done;
    }
}

// Consumes header bytes only and returns how many, so the caller knows where the body starts in
// this piece. The state lives in the object, so a header may be split at any byte.
std::size_t HeaderReader::take(core::ByteView bytes) {
    std::size_t taken = 0;
    while (taken < bytes.size() && myState != State::Done && myState != State::Failed) {
        const std::uint8_t byte = bytes[taken++];
        ++mySize;
        switch (myState) {
            case State::Fixed:
                myFixed[myFieldTaken++] = byte;
                if (myFieldTaken == 3 && (myFixed[0] != 0x1F || myFixed[1] != 0x8B || myFixed[2] != 0x08)) {
                    myState = State::Failed;
                } else if (myFieldTaken == 4 && (byte & FlagReserved)) {
                    myState = State::Failed;
                } else if (myFieldTaken == 4) {
                    myFlags = byte;
                } else if (myFieldTaken == myFixed.size()) {
                    next();
                }
                break;
            case State::ExtraLength:
                // Low byte first: 0x05 then 0x01 gives 261.
                myExtraLength |= std::size_t{byte} << (8 * myFieldTaken++);
                if (myFieldTaken == 2) {
                    // Extra counts with the same variable, so it has to start again from zero.
                    myFieldTaken = 0;
                    myState = State::Extra;
                    // An empty field must be left here: Extra compares after counting a byte, and
                    // 1 would never match a length of 0.
                    if (myExtraLength == 0) next();
                }
                break;
            case State::Extra:
                if (++myFieldTaken == myExtraLength) next();
                break;
            case State::Name:
            case State::Comment:
                if (byte == 0) next();
                break;
            case State::HeaderCRC:
                if (++myFieldTaken == 2) next();
                break;
            default:
                break;
        }
    }
    return taken;
}

}  // namespace gzipformat

namespace {

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

// The trailer is decoded at once and its view not kept. myDeliver captures this, so the reader has
// to stay at one address while it is in use.
GzipMemberReader::GzipMemberReader(core::ByteView trailer, std::size_t maximumSize, UnpackedBytesConsumer consume)
    : myStream(std::make_unique<DeflateStream>()), myConsume(std::move(consume)),
      myDeliver([this](const std::uint8_t* window, std::int64_t size) { deliver(window, size); }) {
    if (trailer.size() != kTrailerSize) {
        myFailed = true;
        return;
    }
    myStoredCRC = littleEndian32(trailer.data());
    myStoredSize = littleEndian32(trailer.data() + 4);
    gzipformat::Member member;
    member.storedSize = myStoredSize;
    // The trailer admits only a few lengths; when none of them fits the ceiling there is no
    // point in expanding anything.
    const auto largest = gzipformat::largestAdmittedSize(member, maximumSize);
    if (!largest) {
        myFailed = true;
        return;
    }
    // This is tighter than maximumSize: with a stored length of 100 and a maximum of 1000,
    // expansion fails as soon as the output passes 100 bytes.
    myStream->setMaximumOutputSize(*largest);
}

GzipMemberReader::~GzipMemberReader() = default;

void GzipMemberReader::deliver(const std::uint8_t* window, std::int64_t size) {
    // Empty windows do occur: asking a stream for more after its end delivers zero bytes, which
    // must not reach the consumer.
    if (size <= 0) return;
    myChecksum.addBytes(window, static_cast<std::uint64_t>(size));
    // A refusal makes the running inflate() return false, which in turn fails feed() or finish().
    if (!myConsume(core::ByteView(window, static_cast<std::size_t>(size)))) myStream->stopExpanding();
}

bool GzipMemberReader::feed(core::ByteView bytes) {
    if (myFailed) return false;
    if (!myHeader.done()) {
        const std::size_t taken = myHeader.take(bytes);
        if (myHeader.failed()) return fail();
        bytes = bytes.subspan(taken);
        if (bytes.empty()) return true;
    }
    // Bytes after the end of the deflate stream, before the trailer: a second member or damage,
    // and accepting them would silently drop data.
    if (myStream->inflateReachedStreamEnd()) return fail();
    // Counted before the loop, so that bytes left over after the stream's end show up as a
    // difference. If 100 bytes arrive and the stream ends after 90, bytesRead() stays at 90 and
    // the piece is refused.
    myBodySize += bytes.size();
    for (std::size_t offset = 0; offset < bytes.size(); offset += DeflateStream::kWindowSize) {
        const auto chunk = bytes.subspan(offset, std::min(DeflateStream::kWindowSize, bytes.size() - offset));
        if (!myStream->inflate(chunk, false, myDeliver)) return fail();
        if (myStream->inflateReachedStreamEnd() && static_cast<std::size_t>(myStream->bytesRead()) != myBodySize) {
            return fail();
        }
    }
    return true;
}

// Can succeed only once, since inflateComplete() releases the library's stream.
bool GzipMemberReader::finish() {
    // A member needs a deflate stream, if only an empty final block; none at all is a cut file.
    if (myFailed || !myHeader.done() || myBodySize == 0) return false;
    // A stream that stops before its final block has lost its tail: refuse the partial output.
    if (!myStream->inflateComplete(myDeliver) || !myStream->inflateReachedStreamEnd()) return false;
    if (static_cast<std::size_t>(myStream->bytesRead()) != myBodySize) return false;
    // Both lengths are modulo 2^32, so contents of 2^32 + 3 bytes match a stored length of 3.
    return myChecksum.value() == myStoredCRC && myChecksum.byteCount() == myStoredSize;
}

bool ungzipFile(const core::RegularFile& file, std::size_t maximumSize, const UnpackedBytesConsumer& consume,
                std::size_t chunkSize) {
    if (file.size < 18) return false;  // the fixed header and the trailer
    // The size check above keeps this subtraction from wrapping below zero.
    const std::uint64_t trailerStart = file.size - GzipMemberReader::kTrailerSize;
    std::array<std::uint8_t, GzipMemberReader::kTrailerSize> trailer{};
    std::size_t trailerRead = 0;
    const auto readTrailer =
        core::readFileRange(file, trailerStart, trailer.size(), trailer.size(), [&](core::ByteView b) {
            // Appends at trailerRead, so the trailer may arrive in more than one piece.
            std::copy(b.begin(), b.end(), trailer.begin() + trailerRead);
            trailerRead += b.size();
            return true;
        });
    if (!readTrailer || !*readTrailer) return false;
    GzipMemberReader reader(trailer, maximumSize, consume);
    const auto read =
        core::readFileRange(file, 0, trailerStart, chunkSize, [&](core::ByteView chunk) { return reader.feed(chunk); });
    return read && *read && reader.finish();
}

namespace {

// The windows between the unpacking thread and the consumer: full ones in order, and empty
// buffers to fill, so that no more than kWindowsAhead are ever held.
struct WindowQueue {
    // Guards both containers and both flags. The two threads share one condition variable, each
    // waiting on its own predicate.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<core::Data> full;
    std::vector<core::Data> empty;
    // Set however unpacking ended; whether it succeeded is told by intact.
    bool unpackingDone = false;
    bool consumerStopped = false;
};

}  // namespace

// Runs consume on the calling thread, in stream order, and returns only once the unpacking thread
// has ended.
bool ungzipFileAhead(const core::RegularFile& file, std::size_t maximumSize, const UnpackedBytesConsumer& consume,
                     std::size_t chunkSize) {
    WindowQueue queue;
    queue.empty.resize(kWindowsAhead);
    // Needs no lock: the thread writes it, and it is read only after join().
    bool intact = false;
    std::thread unpacking([&] {
        intact = ungzipFile(
            file, maximumSize,
            [&](core::ByteView window) {
                std::unique_lock held(queue.lock);
                queue.changed.wait(held, [&] { return queue.consumerStopped || !queue.empty.empty(); });
                if (queue.consumerStopped) return false;
                core::Data buffer = std::move(queue.empty.back());
                queue.empty.pop_back();
                // The buffer is in neither container now, so this thread alone owns it and can
                // copy without holding up the consumer. The copy is needed because the stream
                // reuses its window for the next batch.
                held.unlock();
                buffer.assign(window.begin(), window.end());
                held.lock();
                queue.full.push_back(std::move(buffer));
                queue.changed.notify_all();
                return true;
            },
            chunkSize);
        // Changing the flag under the lock keeps the consumer from missing it between testing its
        // predicate and going to sleep.
        const std::lock_guard held(queue.lock);
        queue.unpackingDone = true;
        queue.changed.notify_all();
    });

    bool consumed = true;
    for (;;) {
        core::Data window;
        {
            std::unique_lock held(queue.lock);
            queue.changed.wait(held, [&] { return queue.unpackingDone || !queue.full.empty(); });
            // Empty after the wait means unpacking is done; windows still queued at that point are
            // consumed first.
            if (queue.full.empty()) break;
            window = std::move(queue.full.front());
            queue.full.pop_front();
        }
        consumed = consume(window);
        const std::lock_guard held(queue.lock);
        queue.empty.push_back(std::move(window));
        // Without this flag the unpacking thread could wait forever for an empty buffer, and
        // join() would never return.
        if (!consumed) queue.consumerStopped = true;
        queue.changed.notify_all();
        if (!consumed) break;
    }
    unpacking.join();
    // Both are needed: unpacking may have finished intact before the consumer declined one of the
    // last windows.
    return intact && consumed;
}

}  // namespace qv::compression
