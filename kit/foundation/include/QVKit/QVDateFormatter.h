#pragma once

#include <QVKit/QVKitExport.h>
#include <QVKit/QVSynchronizable.h>

#include <qv/core/Date.h>
#include <qv/foundation/DateFormatter.h>
#include <qv/foundation/FormatterReplicas.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

using DateFormatter = qv::foundation::DateFormatter;

// A fixed date format. Thread-safe: every read or change of the wrapped formatter runs on the
// object's serial queue, so a shared instance may be changed at any time; conversions run on
// the calling thread's replica of the wrapped formatter, so threads converting at the same time
// do not wait for one another. A conversion that starts after a change has returned sees it.
class QVKIT_EXPORT QVDateFormatter : public QVSynchronizable {
public:
    static constexpr const char* defaultPattern = "yyyy-MM-dd HH:mm:ss.SSS Z";

    // The name is the class's name; locale "en_US_POSIX", time zone GMT, then setUp's changes
    // (the object is not shared yet, so they run without the queue).
    QVDateFormatter(std::string className, const std::string& pattern,
                    const std::function<void(DateFormatter&)>& setUp = {});
    QVDateFormatter() : QVDateFormatter("QVDateFormatter", defaultPattern) {}

    static std::shared_ptr<QVDateFormatter> init();
    // No object for a missing or empty pattern.
    static std::shared_ptr<QVDateFormatter> initWithFormat(const std::optional<std::string>& pattern);
    // This class's one instance, made once per process.
    static std::shared_ptr<QVDateFormatter> sharedDateFormatter();

    // "" for a missing date.
    std::string stringFromDate(const std::optional<qv::core::Date>& date);
    // No date for a missing or empty text, or one that does not match.
    virtual std::optional<qv::core::Date> dateFromString(const std::optional<std::string>& text);

    // "" when there is no wrapped formatter.
    std::string timeZone();
    // An unchanged zone keeps the wrapped formatter's built state.
    void setTimeZone(const std::string& identifier);

    // A copy of the wrapped formatter's settings; null when there is none. Change the object
    // through setFormatter() or changeFormatter(), never through a formatter held outside it.
    std::shared_ptr<const DateFormatter> formatter();
    // Wraps a formatter with formatter's settings; without one (none) conversions give "" and
    // no date.
    void setFormatter(std::optional<DateFormatter> formatter);
    // Runs change on the wrapped formatter (not at all when there is none), all of it before
    // any other conversion or change; change must not call back into this object.
    void changeFormatter(const std::function<void(DateFormatter&)>& change);

private:
    // Reads and changes: on the queue, which serialises them; the replicas' own lock keeps them
    // whole also when a caller replaces the queue while work still runs on the old one.
    template <class Work>
    auto onQueue(Work&& work);

    qv::foundation::FormatterReplicas<std::optional<DateFormatter>> myFormatter;
};

// Gives each formatter class its own init() and sharedDateFormatter().
template <class Self>
class QVKIT_EXPORT QVDateFormatterClass : public QVDateFormatter {
public:
    using QVDateFormatter::QVDateFormatter;
    static std::shared_ptr<Self> init() { return std::make_shared<Self>(); }
    static std::shared_ptr<Self> sharedDateFormatter();
};

#define QV_DECLARE_DATE_FORMATTER(ClassName)                                                                           \
    class QVKIT_EXPORT ClassName : public QVDateFormatterClass<ClassName> {                                            \
    public:                                                                                                            \
        ClassName();                                                                                                   \
    };                                                                                                                 \
    extern template class QVDateFormatterClass<ClassName>;

// "yyyyMMddHHmmss", locale "en_US"
QV_DECLARE_DATE_FORMATTER(QVSortableDateFormatter)
// "yyyy-MM-dd'T'HH:mm:ssZ"
QV_DECLARE_DATE_FORMATTER(QVISO8601DateFormatter)
// "EEE, dd MMM yyyy HH:mm:ss z": "GMT" in GMT; reads "gmt" too
QV_DECLARE_DATE_FORMATTER(QVFallbackDateFormatter)
// "EEE, d MMM yyyy HH:mm:ss z": "GMT" in GMT, as HTTP wants it; reads "gmt" too
QV_DECLARE_DATE_FORMATTER(QVRFC1123DateFormatter)
// "EEE, d MMM yyyy HH:mm:ss z"
QV_DECLARE_DATE_FORMATTER(QVShortDateFormatter)
// Medium date, short time, relative day names, in the user's first preferred language.
QV_DECLARE_DATE_FORMATTER(QVDisplayDateFormatter)
// Medium date, short time.
QV_DECLARE_DATE_FORMATTER(QVFinderDateFormatter)
// "D", the day of the year.
QV_DECLARE_DATE_FORMATTER(QVDayOfYearFormatter)
// "MM-dd-yy HH:mm"
QV_DECLARE_DATE_FORMATTER(QVDOSDateFormatter)

#undef QV_DECLARE_DATE_FORMATTER

// "yyyy-MM-dd HH:mm:ss z"; reads ISO 8601-like texts such as "2021-03-04T05:06:07+02:00"
// by first rewriting them as "2021-03-04 05:06:07 +0200".
class QVKIT_EXPORT QVDCDateFormatter : public QVDateFormatterClass<QVDCDateFormatter> {
public:
    QVDCDateFormatter();
    std::optional<qv::core::Date> dateFromString(const std::optional<std::string>& text) override;

    // The rewritten text that is handed to the pattern; none for a missing or empty text.
    static std::optional<std::string> normalizedText(const std::string& text);
};
extern template class QVDateFormatterClass<QVDCDateFormatter>;

}  // namespace qv::kit
