/*
 * Turns the system clock into fractional seconds since 1970 and writes a date as UTC text in whole
 * seconds.
 */
#include "qv/core/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qv::core {

Date Date::now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return dateWithTimeIntervalSince1970(std::chrono::duration<double>(sinceEpoch).count());
}

std::string Date::description() const {
    // A plain cast rounds toward zero, so half a second before 1970 would show as 00:00:00; floor
    // gives -1, which is 23:59:59 on 1969-12-31.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(timeIntervalSince1970()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

}  // namespace qv::core
