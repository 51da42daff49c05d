#pragma once

#include "qv/core/Export.h"

#include <compare>
#include <string>

namespace qv::core {

// A point in time, kept as seconds since the reference date
// 1 January 2001 00:00:00 GMT (fractions allowed, negative before it).
class QV_CORE_EXPORT Date {
public:
    // Seconds between the Unix epoch and the reference date.
    static constexpr double referenceDateSince1970 = 978307200.0;

    constexpr Date() = default;  // the reference date itself
    constexpr explicit Date(double secondsSinceReferenceDate) : mySeconds(secondsSinceReferenceDate) {}

    static Date now();
    static constexpr Date dateWithTimeIntervalSince1970(double seconds) {
        return Date(seconds - referenceDateSince1970);
    }

    constexpr double timeIntervalSinceReferenceDate() const { return mySeconds; }
    constexpr double timeIntervalSince1970() const { return mySeconds + referenceDateSince1970; }

    // "2001-01-01 00:00:00 +0000": whole seconds, GMT.
    std::string description() const;

    friend constexpr auto operator<=>(const Date&, const Date&) = default;

private:
    double mySeconds = 0.0;
};

}  // namespace qv::core
