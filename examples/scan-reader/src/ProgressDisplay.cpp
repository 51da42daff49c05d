/*
 * Writes scan progress to a stream: a terminal gets one line redrawn from the remembered
 * percentage and directory, other outputs get plain lines. myBarShown records that a bar is on the
 * current line. By it message knows to clear and redraw the bar, and finish to end its line.
 */
#include "ProgressDisplay.h"

#include <algorithm>

#include "DisplayText.h"

namespace qv::scanreader {
namespace {

constexpr int barWidth = 30;

// Keeps the end of a path, which names the directory, within width bytes.
std::string fitted(const std::string& path, int width) {
    if (width <= 3) return "";
    if (static_cast<int>(path.size()) <= width) return path;
    return "..." + path.substr(path.size() - (width - 3));
}

}  // namespace

void ProgressDisplay::percentage(std::uint64_t percent) {
    myPercent = percent;
    if (myIsTerminal) {
        redraw();
    } else {
        std::fprintf(myOut, "progress %llu%%\n", static_cast<unsigned long long>(percent));
        std::fflush(myOut);
    }
}

void ProgressDisplay::directoryFinished(const std::string& path) {
    myLastDirectory = path;
    if (myIsTerminal) redraw();
}

void ProgressDisplay::message(const std::string& text) {
    if (myIsTerminal && myBarShown) std::fputs("\r\033[K", myOut);
    std::fprintf(myOut, "%s\n", text.c_str());
    if (myIsTerminal && myBarShown) redraw();
    std::fflush(myOut);
}

void ProgressDisplay::redraw() {
    // The bar stops at 100, though the printed number does not: 50 fills 15 of the 30 places and
    // 125 fills all.
    const int filled = static_cast<int>(std::min<std::uint64_t>(myPercent, 100) * barWidth / 100);
    const std::string bar = std::string(filled, '#') + std::string(barWidth - filled, '-');
    // Brackets, spaces, three digits and the percent sign take 9 columns; the tenth stays free, so
    // the line does not wrap.
    const int room = myWidth - barWidth - 10;
    std::fprintf(myOut, "\r\033[K[%s] %3llu%%  %s", bar.c_str(), static_cast<unsigned long long>(myPercent),
                 fitted(printable(myLastDirectory), room).c_str());
    std::fflush(myOut);
    myBarShown = true;
}

void ProgressDisplay::finish() {
    if (myIsTerminal && myBarShown) {
        std::fputs("\n", myOut);
        std::fflush(myOut);
    }
    myBarShown = false;
}

}  // namespace qv::scanreader
