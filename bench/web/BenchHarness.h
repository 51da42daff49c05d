#pragma once

// A small timed harness for the web benchmarks: WebKit's work is asynchronous, so each sample is
// "start, then run the main context until done" timed with a steady clock. Variants of one
// comparison are run alternately, and the median of each is reported with the ratio.

#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qv::web::bench {

// Runs the main context until done() or the timeout; false on timeout.
bool runUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60));

// A variant: one sample's work, run until it has finished; returns false when it failed.
struct Variant {
    std::string name;
    std::function<bool()> sample;
};

// Runs every variant samples times, alternately and in alternating order (after one warm-up
// round), and prints each one's
// median and minimum wall time and median CPU time of this process, with the ratios to the last
// variant (the direct WebKitGTK form). Returns false on a failure.
bool compare(const std::string& title, std::vector<Variant> variants, int samples);

// A bare WebKitWebView with its own user content manager (for the direct forms).
WebKitWebView* makeBareWebView(WebKitUserContentManager* manager);

}  // namespace qv::web::bench
