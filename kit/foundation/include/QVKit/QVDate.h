#pragma once

// Comparisons the kit adds to dates, where "none" is an argument too, and the shared calendar.

#include <QVKit/QVKitExport.h>

#include <qv/core/Date.h>
#include <qv/foundation/Calendar.h>

#include <memory>
#include <optional>

namespace qv::kit {

// Same millisecond (each time rounded to whole milliseconds); false for none.
QVKIT_EXPORT bool isSameAs(const qv::core::Date& date, const std::optional<qv::core::Date>& other);
// False for none.
QVKIT_EXPORT bool isEarlierThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other);
QVKIT_EXPORT bool isEqualToOrEarlierThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other);
// True for none: every date is later than no date.
QVKIT_EXPORT bool isLaterThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other);
QVKIT_EXPORT bool isEqualToOrLaterThan(const qv::core::Date& date, const std::optional<qv::core::Date>& other);

// The process's one Gregorian calendar (in GMT), made on first use; safe to use from any thread.
QVKIT_EXPORT std::shared_ptr<const qv::foundation::Calendar> calendar();

}  // namespace qv::kit
