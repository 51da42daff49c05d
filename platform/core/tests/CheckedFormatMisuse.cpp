// Checked templates against their arguments, one case per compilation (qv_add_compile_cases):
// the calls of the Accepted case must build, each other case must be refused for its reason.
#include "qv/core/CheckedFormat.h"

#include <string>
#include <string_view>

using qv::core::formatChecked;

void calls() {
    const qv::core::Value value("v");
    const std::string text = "t";
    const char* cText = "c";
    const int number = 1;
#if defined(CASE_Accepted)
    formatChecked("%@ %@ %@ %s %s %s %s %s", value, &value, nullptr, text, cText, "literal", std::string_view(text),
                  nullptr);
    formatChecked("%d %i %u %lu %x %o %hhd %c %c %C %d", number, 2L, 3u, 4ul, short{5}, 6LL, true, 'x', 65, U'\u20AC',
                  'y');
    formatChecked("%f %.2e %g %-8.3f %*d %.*f %p %% 100%%", 1.5, 2.5f, 3.0, 4.0, 5, number, 2, 0.5, &number);
    formatChecked("%2$@ %1$d %2$@", number, value);
    formatChecked("no conversions");
    formatChecked(qv::core::RuntimeFormat(text), number);  // a template only known at run time
#elif defined(CASE_StringForObject)                        // expect: argumentDoesNotSuitItsConversion
    formatChecked("%@", text);
#elif defined(CASE_CStringForObject)                       // expect: argumentDoesNotSuitItsConversion
    formatChecked("%@", cText);
#elif defined(CASE_NumberForObject)                        // expect: argumentDoesNotSuitItsConversion
    formatChecked("%@", number);
#elif defined(CASE_ValueForCString)                        // expect: argumentDoesNotSuitItsConversion
    formatChecked("%s", &value);
#elif defined(CASE_RealForInteger)                         // expect: argumentDoesNotSuitItsConversion
    formatChecked("%d", 1.5);
#elif defined(CASE_IntegerForReal)                         // expect: argumentDoesNotSuitItsConversion
    formatChecked("%f", number);
#elif defined(CASE_CStringForPointer)                      // expect: argumentDoesNotSuitItsConversion
    formatChecked("%p", cText);
#elif defined(CASE_RealForWidth)                           // expect: argumentDoesNotSuitItsConversion
    formatChecked("%*d", 1.5, number);
#elif defined(CASE_PositionalMismatch)                     // expect: argumentDoesNotSuitItsConversion
    formatChecked("%2$d %1$@", value, text);
#elif defined(CASE_TooFewArguments)                        // expect: tooFewArgumentsForTheFormat
    formatChecked("%@ and %@", value);
#elif defined(CASE_ArgumentLeftOver)                       // expect: argumentsLeftOverByTheFormat
    formatChecked("%@", value, number);
#elif defined(CASE_PositionOutOfRange)                     // expect: argumentNumberOutOfRange
    formatChecked("%3$@", value);
#elif defined(CASE_UnknownConversion)                      // expect: unknownConversionInTheFormat
    formatChecked("50%y off", number);
#elif defined(CASE_PercentAtTheEnd)                        // expect: unknownConversionInTheFormat
    formatChecked("100%");
#elif defined(CASE_TwoLengthModifiers)                     // expect: unknownConversionInTheFormat
    formatChecked("%hlld", number);
#elif defined(CASE_PercentN)                               // expect: percentNWritesNothingAndIsRefused
    int written = 0;
    formatChecked("%n", &written);
#elif defined(CASE_TemplateNotConstant)                    // expect: constant expression
    formatChecked(cText, number);
#endif
}
