#pragma once

// Driving the default main context from a test, where WebKit's and the main queue's work runs.

#include <chrono>
#include <functional>

namespace qv::web::testing {

// WebKitGTK refuses its sandbox as root: turn it off then, and only then. Call before the first
// engine is made.
void allowWebKitToRunAsRoot();

// Iterates the default main context until done() answers true or the timeout passes; done()'s
// last answer.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Iterates it for a while (for things that must not happen).
void runFor(std::chrono::milliseconds duration);

}  // namespace qv::web::testing
