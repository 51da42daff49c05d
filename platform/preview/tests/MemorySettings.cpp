#include <cstdlib>

// Desktop settings live in memory for the tests: they can set them without touching the user's
// configuration. Set before main, so before GSettings picks its backend.
[[maybe_unused]] static const bool kMemorySettings = [] { return setenv("GSETTINGS_BACKEND", "memory", 1) == 0; }();
