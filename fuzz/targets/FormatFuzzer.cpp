// The format engine, two ways. Any template with any arguments through the type-safe form must
// come out without a memory error or undefined behaviour (missing arguments and unknown
// conversions are copied as written). Templates built only of printf's own conversions, with
// arguments of the right type, must come out exactly as the C library's snprintf writes them,
// through the type-safe form and through the C varargs form alike.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "Check.h"
#include "qv/core/Format.h"
#include "qv/core/Value.h"

namespace {

using qv::core::FormatArgument;
using qv::core::Value;

// Widths and precisions are printf's: a template asking for gigabytes of padding gets them, so
// inputs are kept to padding the fuzzer can afford.
bool hasHugeNumber(const std::string& text) {
    std::size_t run = 0;
    for (char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 6) return true;
    }
    return false;
}

// Any real, huge ones included: an integer conversion of one no 64-bit integer holds once
// converted with undefined behaviour (findings/format/real-outside-int64-for-integer-conversion).
double realArgument(FuzzedDataProvider& data) { return data.ConsumeFloatingPoint<double>(); }

void anyTemplateAnyArguments(FuzzedDataProvider& data) {
    const std::string format = data.ConsumeRandomLengthString(512);
    if (hasHugeNumber(format)) return;
    // "*" takes a width or precision from an integer argument: those stay affordable too.
    const bool starred = format.find('*') != std::string::npos;
    auto integer = [&]<class T>(T) -> T {
        return starred ? static_cast<T>(data.ConsumeIntegralInRange<int>(-100000, 100000)) : data.ConsumeIntegral<T>();
    };
    std::vector<std::string> texts;
    std::vector<Value> values;
    texts.reserve(8);
    values.reserve(8);
    std::vector<FormatArgument> arguments;
    const int count = data.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        switch (data.ConsumeIntegralInRange(0, 8)) {
            case 0:
                arguments.emplace_back(integer(std::int64_t{}));
                break;
            case 1:
                arguments.emplace_back(integer(std::uint64_t{}));
                break;
            case 2:
                arguments.emplace_back(realArgument(data));
                break;
            case 3:
                arguments.emplace_back(static_cast<char32_t>(integer(std::uint32_t{})));
                break;
            case 4:
                arguments.emplace_back(texts.emplace_back(data.ConsumeRandomLengthString(64)).c_str());
                break;
            case 5:
                arguments.emplace_back(std::string_view(texts.emplace_back(data.ConsumeRandomLengthString(64))));
                break;
            case 6:
                arguments.emplace_back(values.emplace_back(data.ConsumeRandomLengthString(64)));
                break;
            case 7:
                arguments.emplace_back(values.emplace_back(integer(std::int64_t{})));
                break;
            default:
                arguments.emplace_back(nullptr);
                break;
        }
    }
    const std::string out = qv::core::formatArguments(format, arguments);
    if (format.find('%') == std::string::npos) QV_FUZZ_CHECK(out == format);
}

// One printf conversion with its argument, written for both sides.
struct Conversion {
    std::string directive;  // "%-08.3lld" and the like
    std::variant<long long, unsigned long long, double, int, std::string> argument;
};

std::string cText(const Conversion& conversion) {
    char buffer[1024];
    int written = 0;
    const char* directive = conversion.directive.c_str();
    std::visit(
        [&](const auto& argument) {
            using T = std::decay_t<decltype(argument)>;
            if constexpr (std::is_same_v<T, std::string>) {
                written = std::snprintf(buffer, sizeof buffer, directive, argument.c_str());
            } else {
                written = std::snprintf(buffer, sizeof buffer, directive, argument);
            }
        },
        conversion.argument);
    QV_FUZZ_CHECK(written >= 0 && static_cast<std::size_t>(written) < sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(written));
}

std::string varargsText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = qv::core::formatV(format, arguments);
    va_end(arguments);
    return text;
}

Conversion makeConversion(FuzzedDataProvider& data) {
    static constexpr char kConversions[] = "diuxXocsfeEgG";
    const char conversion = kConversions[data.ConsumeIntegralInRange<std::size_t>(0, sizeof kConversions - 2)];
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const bool isReal = std::string_view("feEgG").find(conversion) != std::string_view::npos;
    const bool isNumber = conversion != 'c' && conversion != 's';

    // Only the flag combinations the C standard defines for the conversion.
    std::string directive = "%";
    if (data.ConsumeBool()) directive += '-';
    if ((isSigned || isReal) && data.ConsumeBool()) directive += data.ConsumeBool() ? '+' : ' ';
    if ((conversion == 'o' || conversion == 'x' || conversion == 'X' || isReal) && data.ConsumeBool()) directive += '#';
    if (isNumber && data.ConsumeBool()) directive += '0';
    if (data.ConsumeBool()) directive += std::to_string(data.ConsumeIntegralInRange(0, 80));
    if (conversion != 'c' && data.ConsumeBool()) directive += '.' + std::to_string(data.ConsumeIntegralInRange(0, 80));

    Conversion result;
    if (isSigned) {
        result.directive = directive + "ll" + conversion;
        result.argument = data.ConsumeIntegral<long long>();
    } else if (isReal) {
        result.directive = directive + conversion;
        result.argument = data.ConsumeFloatingPoint<double>();
    } else if (conversion == 'c') {
        result.directive = directive + conversion;
        result.argument = data.ConsumeIntegralInRange(1, 127);
    } else if (conversion == 's') {
        // ASCII: a precision cuts bytes in printf, whole characters in ours.
        std::string text = data.ConsumeRandomLengthString(100);
        for (char& c : text) c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x5F);
        result.directive = directive + conversion;
        result.argument = std::move(text);
    } else {
        result.directive = directive + "ll" + conversion;
        result.argument = data.ConsumeIntegral<unsigned long long>();
    }
    return result;
}

void printfConversionsAgree(FuzzedDataProvider& data) {
    const Conversion conversion = makeConversion(data);
    std::string literal = data.ConsumeRandomLengthString(16);
    std::erase(literal, '%');
    std::erase(literal, '\0');
    const std::string format = literal + conversion.directive + literal;
    const std::string expected = literal + cText(conversion) + literal;

    const std::string typeSafe =
        std::visit([&](const auto& argument) { return qv::core::format(format, argument); }, conversion.argument);
    QV_FUZZ_CHECK(typeSafe == expected);
    const std::string throughVarargs = std::visit(
        [&](const auto& argument) {
            using T = std::decay_t<decltype(argument)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return varargsText(format.c_str(), argument.c_str());
            } else {
                return varargsText(format.c_str(), argument);
            }
        },
        conversion.argument);
    QV_FUZZ_CHECK(throughVarargs == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        anyTemplateAnyArguments(data);
    } else {
        printfConversionsAgree(data);
    }
    return 0;
}
