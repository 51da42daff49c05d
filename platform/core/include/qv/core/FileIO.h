#pragma once

// Whole-file reads and writes, and descriptor I/O that finishes what it starts. Failures carry
// the errno value as their code in the POSIX domain (errno is left set as well).

#include <string>
#include <string_view>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"
#include "qv/core/Export.h"
#include "qv/core/UniqueFd.h"

namespace qv::core {

// open() with O_CLOEXEC added, retried when a signal interrupts it.
QV_CORE_EXPORT Result<UniqueFd> openFile(const std::string& path, int flags, unsigned mode = 0);

// The whole file read into memory. Files without a size (pipes, FIFOs, /proc) are read to their
// end all the same; a directory fails with EISDIR.
QV_CORE_EXPORT Result<Data> readFile(const std::string& path);
// The same from an open descriptor, from its current offset to the end.
QV_CORE_EXPORT Result<Data> readAll(int descriptor);
// readFile as text (the bytes unchanged).
QV_CORE_EXPORT Result<std::string> readTextFile(const std::string& path);

// Every byte written, continuing after short writes and signals.
QV_CORE_EXPORT Result<void> writeAll(int descriptor, ByteView bytes);
QV_CORE_EXPORT Result<void> writeAll(int descriptor, std::string_view text);
// Creates or truncates path (mode 0644 before the umask) and writes bytes into it.
QV_CORE_EXPORT Result<void> writeFile(const std::string& path, ByteView bytes);

// An error in the POSIX domain for errno value code: "<what>: <strerror(code)>".
QV_CORE_EXPORT Error posixError(int code, std::string_view what);

}  // namespace qv::core
