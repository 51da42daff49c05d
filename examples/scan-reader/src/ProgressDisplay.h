#pragma once

// Shows how far a scan has got. On a terminal: one bar, redrawn in place,
// with the directory finished last. Elsewhere (a pipe, a log, CI): a plain
// line for every rise of the percentage, and no escape codes.

#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::scanreader {

class ProgressDisplay {
public:
    ProgressDisplay(std::FILE* out, bool isTerminal, int width)
        : myOut(out), myIsTerminal(isTerminal), myWidth(width) {}

    void percentage(std::uint64_t percent);
    void directoryFinished(const std::string& path);
    void message(const std::string& text);  // a line of its own, above the bar
    void finish();                          // leaves the terminal on a fresh line

private:
    void redraw();

    std::FILE* myOut;
    bool myIsTerminal;
    int myWidth;
    std::uint64_t myPercent = 0;
    std::string myLastDirectory;
    bool myBarShown = false;
};

}  // namespace qv::scanreader
