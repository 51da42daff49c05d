// The fixed formats: each class starts from the base set-up with its pattern and changes
// only what its constructor says.
#include <QVKit/QVDateFormatter.h>

#include "QVDateFormatterClass.h"

#include <qv/core/StringTable.h>

namespace qv::kit {

namespace {

// The platform's preferred-languages list is never empty; without any setting it is English.
std::string firstPreferredLanguage() {
    const auto languages = qv::core::StringTable::preferredLanguages();
    return languages.empty() ? std::string("en") : languages.front();
}

void useMediumDateShortTime(DateFormatter& formatter) {
    formatter.setDateStyle(DateFormatter::Style::Medium);
    formatter.setTimeStyle(DateFormatter::Style::Short);
}

}  // namespace

QVSortableDateFormatter::QVSortableDateFormatter()
    : QVDateFormatterClass("QVSortableDateFormatter", "yyyyMMddHHmmss",
                           [](DateFormatter& formatter) { formatter.setLocale("en_US"); }) {}

QVISO8601DateFormatter::QVISO8601DateFormatter()
    : QVDateFormatterClass("QVISO8601DateFormatter", "yyyy-MM-dd'T'HH:mm:ssZ") {}

// HTTP and mail peers need the zone of these two written "GMT". ICU writes the zone identifier
// "V" of GMT as "gmt"; the short zone name "z" writes "GMT" and reads "GMT", "gmt", "UTC" and
// numeric offsets alike, so texts written with "V" still read.
QVFallbackDateFormatter::QVFallbackDateFormatter()
    : QVDateFormatterClass("QVFallbackDateFormatter", "EEE, dd MMM yyyy HH:mm:ss z") {}

QVRFC1123DateFormatter::QVRFC1123DateFormatter()
    : QVDateFormatterClass("QVRFC1123DateFormatter", "EEE, d MMM yyyy HH:mm:ss z") {}

QVShortDateFormatter::QVShortDateFormatter()
    : QVDateFormatterClass("QVShortDateFormatter", "EEE, d MMM yyyy HH:mm:ss z") {}

QVDisplayDateFormatter::QVDisplayDateFormatter()
    : QVDateFormatterClass("QVDisplayDateFormatter", "EEE, d MMM yyyy HH:mm:ss z", [](DateFormatter& formatter) {
          useMediumDateShortTime(formatter);
          formatter.setLocale(firstPreferredLanguage());
          formatter.setDoesRelativeDateFormatting(true);
      }) {}

QVFinderDateFormatter::QVFinderDateFormatter()
    : QVDateFormatterClass("QVFinderDateFormatter", defaultPattern, useMediumDateShortTime) {}

QVDayOfYearFormatter::QVDayOfYearFormatter() : QVDateFormatterClass("QVDayOfYearFormatter", "D") {}

QVDOSDateFormatter::QVDOSDateFormatter() : QVDateFormatterClass("QVDOSDateFormatter", "MM-dd-yy HH:mm") {}

template class QVDateFormatterClass<QVSortableDateFormatter>;
template class QVDateFormatterClass<QVISO8601DateFormatter>;
template class QVDateFormatterClass<QVFallbackDateFormatter>;
template class QVDateFormatterClass<QVRFC1123DateFormatter>;
template class QVDateFormatterClass<QVShortDateFormatter>;
template class QVDateFormatterClass<QVDisplayDateFormatter>;
template class QVDateFormatterClass<QVFinderDateFormatter>;
template class QVDateFormatterClass<QVDayOfYearFormatter>;
template class QVDateFormatterClass<QVDOSDateFormatter>;

}  // namespace qv::kit
