// An application that links libQVKit.so and nothing of the foundation behind it: every kit
// operation it calls has to be exported, inline header code included. Prints what it got.
#include <QVKit/QVDateFormatter.h>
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
    return 0;
}
