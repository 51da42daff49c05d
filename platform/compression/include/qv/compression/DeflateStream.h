#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "qv/core/Bytes.h"

namespace qv::compression {

// One raw-deflate stream (no zlib header, no Adler-32 trailer) in one direction, fed in chunks.
// Every library call writes into the same 1 MiB output window, and each call's output is handed
// to the completion block before the window is reused, so memory stays bounded whatever the
// input size. Create, feed, finish, discard: an ended stream cannot be restarted. zlib's stream
// record stays inside the library; not thread-safe (one stream, one thread).
class DeflateStream {
public:
    // Receives the bytes one library call produced (possibly none); valid only during the call.
    using CompletionBlock = std::function<void(const std::uint8_t* bytes, std::int64_t size)>;

    static constexpr std::size_t kWindowSize = 1u << 20;

    DeflateStream();
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Compression. size must fit in 32 bits (callers pass at most kWindowSize).
    bool deflateBytes(const std::uint8_t* bytes, std::int64_t size, bool finished, const CompletionBlock& block);
    bool deflate(core::ByteView data, bool finished, const CompletionBlock& block);
    // One drain loop over the current input with the given zlib flush mode (Z_NO_FLUSH ..
    // Z_FINISH, as plain numbers); returns the last zlib status. For callers that speak zlib's
    // terms: the calls around it need none of them.
    int deflateData(int flush, const CompletionBlock& block);
    // Finishes the compressed stream; false unless the library reports the stream's end.
    bool deflateComplete(const CompletionBlock& block);

    // Expansion. A data error in the stream is a failure (false), not the end of the output.
    bool inflateBytes(const std::uint8_t* bytes, std::int64_t size, bool finished, const CompletionBlock& block);
    bool inflate(core::ByteView data, bool finished, const CompletionBlock& block);
    bool inflateData(const CompletionBlock& block);
    // Drains what is left and ends the stream.
    bool inflateComplete(const CompletionBlock& block);
    // True once the library has seen the end of the deflate stream.
    bool inflateReachedStreamEnd() const { return myInflateStreamEnded; }
    // A ceiling on the total expanded size: the library call that takes the output past it
    // fails the step, and its bytes are not handed over. Unlimited unless set.
    void setMaximumOutputSize(std::uint64_t maximum) { myMaximumOutputSize = maximum; }
    // Fails the expansion step under way once the window being handed over is done: for a
    // consumer that has seen enough. The stream takes no further steps.
    void stopExpanding() { myStopped = true; }

    // Initialise the stream once (false on failure); the operations above call these lazily.
    // A stream initialised for one direction refuses the other.
    bool deflateInitWithError();
    bool inflateInitWithError();

    // The library's running counts of input consumed and output produced.
    std::int64_t bytesRead() const;
    std::int64_t bytesWritten() const;

private:
    enum class Direction { None, Deflating, Inflating };
    struct Library;  // zlib's stream record

    bool setInput(const std::uint8_t* bytes, std::int64_t size);
    void deliver(const CompletionBlock& block);
    void endStream();

    std::unique_ptr<Library> zstream;
    std::unique_ptr<std::uint8_t[]> buffer;
    bool initialized = false;
    Direction myDirection = Direction::None;
    bool myEnded = false;
    bool myInflateStreamEnded = false;
    bool myStopped = false;
    std::uint64_t myMaximumOutputSize = UINT64_MAX;
};

}  // namespace qv::compression
