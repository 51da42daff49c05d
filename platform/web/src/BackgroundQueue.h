#pragma once

// Work off the main thread, in the order it was queued, on one worker thread of the library's
// own that starts with the first piece of work and lives for the process. Safe from any thread.

#include <functional>

namespace qv::web {

void runInBackground(std::function<void()> work);

}  // namespace qv::web
