#pragma once

// Opening a file named from outside (a report a user picked, a path a file manager passed) for
// reading: never blocking, never opening anything but a regular file, never reading more than
// a bound. A FIFO, a device, a socket or a directory behind the name, or a link to one, is
// refused before any read, so it can neither hang the caller nor feed it without end.

#include <cstdint>
#include <functional>
#include <string>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"
#include "qv/core/Export.h"
#include "qv/core/UniqueFd.h"

namespace qv::core {

// Error codes (POSIX domain) of the refusals, beside those of open() and read().
inline constexpr int NotARegularFileCode = 22;  // EINVAL: "<path>: not a regular file"
inline constexpr int FileTooLargeCode = 27;     // EFBIG: "<path>: larger than ... bytes"

struct RegularFile {
    UniqueFd descriptor;
    std::uint64_t size = 0;  // from fstat when opened
};

// Opens path read-only. The name is looked at (stat) before it is opened, so that no device is
// ever opened; then opened with O_NONBLOCK and O_NOCTTY, and checked again on the descriptor (the
// same file, still regular). A file larger than maximumSize is refused without a read.
QV_CORE_EXPORT Result<RegularFile> openRegularFile(const std::string& path, std::uint64_t maximumSize);

// Receives the file's bytes in order, a chunk at a time; false stops the reading.
using FileChunkConsumer = std::function<bool(ByteView chunk)>;
// Reads bytes [offset, offset + length) of an open file in chunks of at most chunkSize, through
// one buffer; never reads past the range. Fails when the file ends before the range does.
// Returns false (no error) when consume stopped the reading.
QV_CORE_EXPORT Result<bool> readFileRange(const RegularFile& file, std::uint64_t offset, std::uint64_t length,
                                          std::size_t chunkSize, const FileChunkConsumer& consume);

// The whole of a regular file of at most maximumSize bytes, read through openRegularFile.
QV_CORE_EXPORT Result<Data> readRegularFile(const std::string& path, std::uint64_t maximumSize);

}  // namespace qv::core
