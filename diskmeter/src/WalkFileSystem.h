#pragma once

// The file system the program walks with: the sequential answers on one core,
// answers read ahead by worker threads on more (twice the cores the process
// may run on, at most eight, and as many again while the reads wait for the
// disk). QV_DISKMETER_THREADS, when it holds a positive number, sets the
// first count instead (for benchmarks; 1 is the sequential walk).

#include <functional>
#include <memory>

#include "qv/fs/FileSystem.h"

namespace qv::diskmeter {

// The thread count the environment asks for, or the one the cores call for.
unsigned walkThreads();
// cancelled is asked while the walk waits for a worker, so that a cancel
// is seen as soon as the sequential walk would see it.
std::unique_ptr<fs::FileSystem> makeWalkFileSystem(unsigned threads, std::function<bool()> cancelled);

}  // namespace qv::diskmeter
