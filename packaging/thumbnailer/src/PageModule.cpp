/*
 * Renders an HTML page to a square PNG behind a plain C entry point. The page is snapshotted,
 * scaled onto a canvas and written out; a failed snapshot or write returns 1 with its error text
 * in the caller's buffer.
 */
#include "PageModule.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "PageSnapshot.h"
#include "qv/ui/Image.h"

namespace {

// Cuts the text to fit and terminates it: with reasonSize 8, at most 7 bytes and the zero. Size 0
// leaves reason untouched.
int fail(const std::string& text, char* reason, std::size_t reasonSize) {
    if (reasonSize > 0) {
        const std::size_t length = std::min(text.size(), reasonSize - 1);
        std::memcpy(reason, text.data(), length);
        reason[length] = '\0';
    }
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qvThumbnailerWritePage(const char* html, std::size_t length,
                                                                             int size, const char* output,
                                                                             char* reason, std::size_t reasonSize) {
    using namespace qv;
    // The explicit length means html needs no terminating zero.
    const auto page = thumbnailer::snapshotPage(std::string(html, length));
    if (!page) return fail(page.error().text(), reason, reasonSize);
    const double edge = size;
    ui::ImageCanvas canvas({edge, edge});
    canvas.draw(*page, {0, 0, edge, edge});
    const auto written = canvas.image().writePNG(output);
    if (!written) return fail(written.error().text(), reason, reasonSize);
    return 0;
}

// Keep the signature the program calls through in step with the definition.
static_assert(std::is_same_v<decltype(&qvThumbnailerWritePage), QVThumbnailerWritePage>);
