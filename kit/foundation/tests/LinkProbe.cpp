// An application that includes only the kit's public headers and links only what kit/README.md
// says an application links: every call below must resolve from those libraries, inline header
// code included. Prints what it got.
#include <QVKit/QVDateFormatter.h>
#include <QVKit/QVError.h>
#include <QVKit/QVNamedObject.h>
#include <QVKit/QVString.h>

#include <cstdio>

int main() {
    const auto formatter = qv::kit::QVSortableDateFormatter::sharedDateFormatter();
    const auto first = formatter->queue();
    const auto replacement = std::make_shared<qv::core::SerialQueue>("replacement");
    formatter->setQueue(replacement);
    const auto text = formatter->stringFromDate(qv::core::Date::dateWithTimeIntervalSince1970(1577836800.0));
    std::printf("%s %s %s %s\n", first->label().c_str(), formatter->queue()->label().c_str(), text.c_str(),
                qv::kit::mimeTypeForPath("style.css").c_str());

    const qv::core::Value record(
        qv::core::Dictionary{{"name", qv::core::Value("probe")}, {"answer", qv::core::Value(42)}});
    std::printf("%s\n", record.description().c_str());

    const qv::core::Value what("the probe");
    const qv::core::Error error = qv::kit::QVError::createIn(__FILE__, __LINE__, 7, "Failed to open %@.", &what);
    std::printf("%s %lld %s\n", error.localizedFailureReason().value_or("(none)").c_str(),
                static_cast<long long>(error.code()), error.domain().c_str());
    return 0;
}
