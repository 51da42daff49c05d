/*
 * Turns byte counts and raw text into strings fit for display, without any state between calls.
 */
#include "DisplayText.h"

#include <algorithm>
#include <cstdio>

namespace qv::scanreader {

std::string humanSize(std::uint64_t bytes) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Stopping at unit 6 keeps the index on "EiB", the last name, so the largest 64-bit count
    // shows as "16.0 EiB".
    while (value >= 1024 && unit < 6) {
        value /= 1024;
        ++unit;
    }
    // 1023.96 KiB would round to "1024.0 KiB": show it as the next unit.
    if (value >= 1023.95 && unit < 6) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string printable(std::string text) {
    // The unsigned parameter lets bytes from 0x80 up, as in UTF-8 names, pass unchanged; as
    // negative chars they would compare below 0x20.
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, '?');
    return text;
}

}  // namespace qv::scanreader
