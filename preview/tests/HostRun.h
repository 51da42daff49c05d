#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compression/DataCompression.h"
#include "platform/preview/TemporaryDirectory.h"

namespace qv::preview::testing {

struct HostRun {
  int status = -1;
  long peakResidentKiB = 0;  // the most memory the program held at once
  std::string out;
  std::string err;
};

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class RunAs { PreviewHost, GivenProgram };

// Runs preview-host (or, with GivenProgram, the program ARGUMENTS begin with) with ARGUMENTS,
// its output streams captured in FOLDER.
inline HostRun runHost(const qv::testing::TemporaryDirectory& folder, std::vector<std::string> arguments,
                       RunAs program = RunAs::PreviewHost) {
  if (program == RunAs::PreviewHost) arguments.insert(arguments.begin(), QV_PREVIEW_HOST);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto outPath = folder.path() / "host.stdout";
  const auto errPath = folder.path() / "host.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  HostRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), ::environ) == 0) {
    int wait = 0;
    rusage usage{};
    if (wait4(pid, &wait, 0, &usage) == pid && WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
    run.peakResidentKiB = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = readText(outPath);
  run.err = readText(errPath);
  return run;
}

inline std::string gzipped(std::string_view text) {
  auto packed = gzip(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).value();
  return std::string(packed.begin(), packed.end());
}

}  // namespace qv::preview::testing
