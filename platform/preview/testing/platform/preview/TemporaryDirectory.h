#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace qv::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "qv-preview-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) myPath = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code error;
    if (!myPath.empty()) std::filesystem::remove_all(myPath, error);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return myPath; }

  // Writes CONTENT to NAME below the directory (parent folders made as needed).
  std::filesystem::path write(const std::filesystem::path& name, std::string_view content) const {
    const auto file = myPath / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
  }

 private:
  std::filesystem::path myPath;
};

}  // namespace qv::testing
