/*
 * Provides temporary directories, whole-file reads and writes, a program runner and makers of
 * repeatable input bytes. The second half calls zlib directly to pack and unpack raw deflate
 * streams, and builds streams and gzip members by hand whose expanded or claimed size the caller
 * picks.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

extern char** environ;

namespace qv::preview::testing {

// An empty TMPDIR counts as unset. mkdtemp replaces the X characters in place, so it needs a
// writable string, and the path is stored only afterwards.
TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qv-preview-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  myPath = pattern;
}

TempDirectory::~TempDirectory() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(myPath, ignored);
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, ByteView bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns the exit status, or -1 when the program could not be spawned or waited for, or was ended
// by a signal. posix_spawn does not search PATH, so argv must start with a usable path. Only
// standard output goes to outputFile.
int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

Bytes randomBytes(std::size_t size, std::uint32_t seed) {
  // The standard fixes this generator's sequence, so a seed gives the same bytes on every run.
  std::mt19937 generator(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

Bytes textBytes(std::size_t size) {
  static constexpr std::string_view kLine =
      "<gd:folder path=\"/home/user/Documents\" blocks=\"123456\" files=\"789\"/>\n";
  Bytes bytes;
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

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace qv::preview::testing

#include <zlib.h>

namespace qv::preview::testing {

namespace {

// One deflate call over all of data, ended with the given flush mode.
Bytes rawDeflateOnce(ByteView data, int level, int memoryLevel, int flush) {
  z_stream stream{};
  // Negative window bits select raw deflate, without a zlib header or checksum; 15 means a 32 KiB
  // window.
  deflateInit2(&stream, level, Z_DEFLATED, -15, memoryLevel, Z_DEFAULT_STRATEGY);
  // The bound covers a finished stream; a flush adds at most an empty stored block.
  Bytes out(deflateBound(&stream, data.size()) + 16);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  ::deflate(&stream, flush);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

Bytes zlibRawDeflate(ByteView data, int level, int memoryLevel) {
  return rawDeflateOnce(data, level, memoryLevel, Z_FINISH);
}

std::optional<Bytes> zlibRawInflate(ByteView data) {
  z_stream stream{};
  inflateInit2(&stream, -15);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  Bytes out;
  int status = Z_OK;
  // A stream cut short ends the loop with Z_BUF_ERROR once no progress is possible, and so gives
  // none. Bytes after the stream's end are ignored.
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

Bytes zerosDeflateStream(std::size_t mebibytes) {
  // A full flush ends on a byte boundary, forgets earlier data and sets no final block, so copies
  // of this one packed mebibyte can be joined into a valid stream.
  const Bytes segment = rawDeflateOnce(Bytes(std::size_t{1} << 20, 0), Z_BEST_COMPRESSION, 9, Z_FULL_FLUSH);
  Bytes body;
  body.reserve(segment.size() * mebibytes + 2);
  for (std::size_t n = 0; n < mebibytes; ++n) body.insert(body.end(), segment.begin(), segment.end());
  body.push_back(0x03);  // final, empty fixed-Huffman block
  // The block takes ten bits, three of header and seven of end code, hence a second byte.
  body.push_back(0x00);
  return body;
}

Bytes gzipMemberClaiming(ByteView body, std::uint32_t storedSize) {
  static constexpr std::uint8_t kHeader[] = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03};
  Bytes file(std::begin(kHeader), std::end(kHeader));
  file.reserve(sizeof kHeader + body.size() + 8);
  file.insert(file.end(), body.begin(), body.end());
  // Zeros fill the CRC field, as no checksum is computed; only the length that follows is the
  // caller's claim, lowest byte first.
  file.insert(file.end(), 4, 0);
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(storedSize >> shift));
  return file;
}

}  // namespace qv::preview::testing
