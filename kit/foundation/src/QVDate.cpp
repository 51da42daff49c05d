#include <QVKit/QVDate.h>

#include <cmath>

namespace qv::kit {

namespace {

// Rounded to whole milliseconds, kept as a double: an integer would overflow for dates far
// out, and every date there would count as the same.
double milliseconds(const qv::core::Date& date) { return std::round(date.timeIntervalSinceReferenceDate() * 1000.0); }

}  // namespace

bool isSameAs(const qv::core::Date& date, const std::optional<qv::core::Date>& other) {
    return other && milliseconds(date) == milliseconds(*other);
}

bool isEarlierThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other) {
    return other && date < *other;
}

bool isEqualToOrEarlierThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other) {
    return other && date <= *other;
}

bool isLaterThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other) {
    return !other || date > *other;
}

bool isEqualToOrLaterThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other) {
    return !other || date >= *other;
}

std::shared_ptr<const qv::foundation::Calendar> calendar() {
    static const std::shared_ptr<const qv::foundation::Calendar> gregorian = qv::foundation::Calendar::gregorian();
    return gregorian;
}

}  // namespace qv::kit
