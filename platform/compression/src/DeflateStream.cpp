#include "qv/compression/DeflateStream.h"

#include <limits>

#include <zlib.h>

namespace qv::compression {

// The record itself, so that every library call takes zstream.get() as it is.
struct DeflateStream::Library : z_stream {};

DeflateStream::DeflateStream()
    : zstream(std::make_unique<Library>()),  // value-initialised: default allocators, no input
      buffer(std::make_unique_for_overwrite<std::uint8_t[]>(kWindowSize)) {}

DeflateStream::~DeflateStream() { endStream(); }

void DeflateStream::endStream() {
    if (!initialized || myEnded) return;
    myEnded = true;
    if (myDirection == Direction::Deflating) {
        deflateEnd(zstream.get());
    } else {
        inflateEnd(zstream.get());
    }
}

std::int64_t DeflateStream::bytesRead() const { return static_cast<std::int64_t>(zstream->total_in); }
std::int64_t DeflateStream::bytesWritten() const { return static_cast<std::int64_t>(zstream->total_out); }

bool DeflateStream::deflateInitWithError() {
    if (initialized) return myDirection == Direction::Deflating;
    // Raw deflate (negative window bits), 32 KiB window, memory level 9.
    if (deflateInit2(zstream.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    initialized = true;
    myDirection = Direction::Deflating;
    return true;
}

bool DeflateStream::inflateInitWithError() {
    if (initialized) return myDirection == Direction::Inflating;
    if (inflateInit2(zstream.get(), -15) != Z_OK) return false;
    initialized = true;
    myDirection = Direction::Inflating;
    return true;
}

bool DeflateStream::setInput(const std::uint8_t* bytes, std::int64_t size) {
    if (size < 0 || size > std::numeric_limits<uInt>::max()) return false;
    zstream->next_in = const_cast<Bytef*>(bytes);  // zlib never writes through next_in
    zstream->avail_in = static_cast<uInt>(size);
    return true;
}

void DeflateStream::deliver(const CompletionBlock& block) {
    block(buffer.get(), static_cast<std::int64_t>(kWindowSize - zstream->avail_out));
}

int DeflateStream::deflateData(int flush, const CompletionBlock& block) {
    for (;;) {
        zstream->next_out = buffer.get();
        zstream->avail_out = static_cast<uInt>(kWindowSize);
        const int status = ::deflate(zstream.get(), flush);
        if (status != Z_OK && status != Z_STREAM_END) return status;
        deliver(block);
        if (flush != Z_FINISH && zstream->avail_in == 0) return status;
        if (status != Z_OK) return status;
    }
}

bool DeflateStream::deflateBytes(const std::uint8_t* bytes, std::int64_t size, bool finished,
                                 const CompletionBlock& block) {
    if (!deflateInitWithError() || !setInput(bytes, size)) return false;
    const int status = deflateData(finished ? Z_FINISH : Z_NO_FLUSH, block);
    if (status == Z_STREAM_ERROR) return false;
    if (status == Z_STREAM_END) endStream();
    return true;
}

bool DeflateStream::deflate(core::ByteView data, bool finished, const CompletionBlock& block) {
    return deflateBytes(data.data(), static_cast<std::int64_t>(data.size()), finished, block);
}

bool DeflateStream::deflateComplete(const CompletionBlock& block) {
    if (!deflateInitWithError()) return false;
    if (deflateData(Z_FINISH, block) != Z_STREAM_END) return false;
    endStream();
    return true;
}

bool DeflateStream::inflateData(const CompletionBlock& block) {
    for (;;) {
        if (myStopped) return false;
        zstream->next_out = buffer.get();
        zstream->avail_out = static_cast<uInt>(kWindowSize);
        const int status = ::inflate(zstream.get(), Z_NO_FLUSH);
        // Past the ceiling the stream stops at once: a small input can expand without end.
        if (zstream->total_out > myMaximumOutputSize) return false;
        switch (status) {
            case Z_OK:
                deliver(block);
                if (myStopped) return false;
                // A full window may leave decoded output pending inside the library even when the
                // input is used up, so go round again until the window comes back with room.
                if (zstream->avail_in == 0 && zstream->avail_out != 0) return true;
                break;
            case Z_STREAM_END:
                deliver(block);
                myInflateStreamEnded = true;
                return !myStopped;
            case Z_BUF_ERROR:  // no progress possible: all input taken, nothing pending
                return true;
            default:  // stream, data, dictionary or memory error: the output cannot be trusted
                return false;
        }
    }
}

bool DeflateStream::inflateBytes(const std::uint8_t* bytes, std::int64_t size, bool finished,
                                 const CompletionBlock& block) {
    if (!inflateInitWithError() || !setInput(bytes, size)) return false;
    if (!inflateData(block)) return false;
    if (finished) endStream();
    return true;
}

bool DeflateStream::inflate(core::ByteView data, bool finished, const CompletionBlock& block) {
    return inflateBytes(data.data(), static_cast<std::int64_t>(data.size()), finished, block);
}

bool DeflateStream::inflateComplete(const CompletionBlock& block) {
    if (!inflateInitWithError()) return false;
    const bool drained = inflateData(block);
    endStream();
    return drained;
}

}  // namespace qv::compression
