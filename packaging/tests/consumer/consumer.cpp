// An application developer's program, built against an installed QVKit alone (through
// pkg-config or the CMake package): a date, a number, and where the kit found its colours.
#include <QVKit/QVDateFormatter.h>
#include <QVKit/QVNumberFormatter.h>
#include <QVKit/QVWebViewAppearanceManager.h>

#include <iostream>

int main() {
    using namespace qv::kit;
    const auto date = qv::core::Date::dateWithTimeIntervalSince1970(784111777);
    std::cout << "date: " << QVDateFormatter::init()->stringFromDate(date) << "\n";

    const auto numbers = QVNumberFormatter::init();
    numbers->setLocale("de_DE");
    std::cout << "number: " << numbers->convertToString(qv::core::Value(1234567.25)) << "\n";

    const auto appearance = QVWebViewAppearanceManager::init();
    const auto& dictionaries = appearance->colorDictionaries();
    std::cout << "colors: " << (dictionaries.empty() ? std::string("none") : dictionaries.front()) << "\n";
    return 0;
}
