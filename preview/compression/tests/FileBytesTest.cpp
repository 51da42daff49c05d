#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "compression/FileBytes.h"
#include "support/TestSupport.h"

namespace qv::preview {
namespace {

TEST(FileBytes, ReadsWholeFilesAndSaysWhyItCannot) {
  testing::TempDirectory dir;
  const Bytes data = testing::randomBytes(300'000, 7);
  testing::writeFile(dir.path() / "report.xml.gz", data);
  testing::writeFile(dir.path() / "empty", {});
  EXPECT_EQ(readFileBytes(dir.path() / "report.xml.gz"), data);
  EXPECT_EQ(readFileBytes(dir.path() / "empty"), Bytes{});

  const struct {
    const char* label;
    std::filesystem::path path;
    int error;
  } failures[] = {
      {"missing", dir.path() / "missing", ENOENT},
      {"directory", dir.path(), EISDIR},
      {"below a file", dir.path() / "empty" / "inner", ENOTDIR},
  };
  for (const auto& [label, path, error] : failures) {
    errno = 0;
    EXPECT_FALSE(readFileBytes(path)) << label;
    EXPECT_EQ(errno, error) << label;
  }
}

// A pipe has no size to go by: it is read to its end, well past the first allocation.
TEST(FileBytes, ReadsAPipeToItsEnd) {
  testing::TempDirectory dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Bytes data = testing::randomBytes(700'000, 11);
  std::thread writer([&] { testing::writeFile(fifo, data); });
  const std::optional<Bytes> read = readFileBytes(fifo);
  writer.join();
  EXPECT_EQ(read, data);
}

}  // namespace
}  // namespace qv::preview
