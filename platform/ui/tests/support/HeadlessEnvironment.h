#pragma once

// The headless tests' process set-up: the headless backend chosen before anything else, user
// preferences in a private file, and log lines caught for the tests that look at them.

#include <string>

#include "GeometryPrinting.h"

namespace qv::ui::testing {

// Lines the process log received since the last call.
std::string takeLoggedText();

}  // namespace qv::ui::testing
