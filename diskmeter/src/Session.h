#pragma once

#include <cstdio>

#include "ControlChannel.h"
#include "qv/fs/FileSystem.h"

namespace qv::diskmeter {

// One run of the program: arguments ROOT OUTPUT [CONTROL]; the volume
// figures, the control channel, "^start$", the walk, the tear-down and
// "^cancel$" when cancelled. Always returns the exit status 0.
int runSession(int argc, const char* const* argv, fs::FileSystem& fileSystem, ControlChannel& control,
               std::FILE* standardOutput, std::FILE* standardError);

}  // namespace qv::diskmeter
