#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compression/ByteBuffer.h"

namespace qv::preview::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return myPath; }

 private:
  std::filesystem::path myPath;
};

Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, ByteView bytes);

// Runs a program (no shell) with standard output sent to outputFile; returns its exit status,
// or -1 when it could not run.
int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& outputFile);

// Reproducible test data: random bytes (incompressible) and report-like text (compressible).
Bytes randomBytes(std::size_t size, std::uint32_t seed);
Bytes textBytes(std::size_t size);
Bytes bytesOf(std::string_view text);

}  // namespace qv::preview::testing

namespace qv::preview::testing {

// A raw deflate stream that expands to `mebibytes` MiB of zeros, made in moments however large:
// one fully flushed 1 MiB segment (byte-aligned, referring to nothing before it) repeated,
// then an empty final block. About a thousandth of its expanded size.
Bytes zerosDeflateStream(std::size_t mebibytes);
// A gzip member around a raw deflate body whose trailer claims storedSize (and a zero CRC).
Bytes gzipMemberClaiming(ByteView body, std::uint32_t storedSize);

// Independent raw-deflate coding straight through zlib, as an oracle for our own.
Bytes zlibRawDeflate(ByteView data, int level, int memoryLevel = 8);
// None when zlib does not reach the end of a valid stream.
std::optional<Bytes> zlibRawInflate(ByteView data);

}  // namespace qv::preview::testing
