#pragma once

// Comparisons the kit adds to dates, where "none" is an argument too, and the shared calendar.

#include <QVKit/QVKitExport.h>

#include <foundation/Date.h>

#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace qvkit {

// Same millisecond (each time rounded to whole milliseconds); false for none.
QVKIT_EXPORT bool isSameAs(const foundation::Date& date, const std::optional<foundation::Date>& other);
// False for none.
QVKIT_EXPORT bool isEarlierThan(const foundation::Date& date, const std::optional<foundation::Date>& other);
QVKIT_EXPORT bool isEqualToOrEarlierThan(const foundation::Date& date, const std::optional<foundation::Date>& other);
// True for none: every date is later than no date.
QVKIT_EXPORT bool isLaterThan(const foundation::Date& date, const std::optional<foundation::Date>& other);
QVKIT_EXPORT bool isEqualToOrLaterThan(const foundation::Date& date, const std::optional<foundation::Date>& other);

// The process's one Gregorian calendar (ICU), made on first use. Shared and so read-only:
// clone() it to compute with it.
QVKIT_EXPORT std::shared_ptr<const icu::Calendar> calendar();

}  // namespace qvkit
