#pragma once

// The page renderer is a module of its own (qv-report-thumbnailer-page.so), loaded only where a
// display is named: it links the web engine and the window toolkit, whose loading and start cost
// far more than a summary card, and which a run without a display never needs.
//
// The module's one entry point writes a size × size PNG of the top of the page (the web engine's
// drawing, scaled) to output. 0 when written; otherwise the reason, up to reasonSize bytes with
// its terminator, goes to reason (the program then draws a summary card instead).

#include <cstddef>

#define QV_THUMBNAILER_PAGE_ENTRY "qvThumbnailerWritePage"

extern "C" {
using QVThumbnailerWritePage = int (*)(const char* html, std::size_t length, int size, const char* output,
                                       char* reason, std::size_t reasonSize);
}
