#pragma once

// Format templates checked while compiling. CheckedFormat<Arguments...> is made from a string
// literal and refuses to compile when a conversion's argument does not suit it, when arguments
// are missing or left over, and for an unknown conversion or %n; formatChecked() then formats
// through the same engine as format(). The C varargs rules hold, so a template means the same
// written in C or C++:
//   %@  a Value, or a pointer to one (null prints "(null)")     %s  a C string, std::string(_view)
//   %d %i %u %x %X %o  an integer     %c %C  a character or an integer     * (width, precision)  an integer
//   %f %F %e %E %g %G %a %A  a floating-point number     %p  a pointer other than a C string or Value
// A std::string or C string for %@, a Value for %s, an int for %f are compile errors. A template
// only known at run time (a localized one) goes through RuntimeFormat: unchecked, still type-safe.

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "qv/core/Format.h"
#include "qv/core/Value.h"

namespace qv::core {

// A template read at run time: formatted type-safely, but its conversions are not checked.
struct RuntimeFormat {
    explicit RuntimeFormat(std::string_view format) : text(format) {}
    std::string_view text;
};

namespace formatcheck {

// What an argument may stand for: a bit per kind of conversion.
constexpr unsigned bit(detail::Conversion conversion) { return 1u << static_cast<unsigned>(conversion); }
inline constexpr unsigned Object = bit(detail::Conversion::Object), Text = bit(detail::Conversion::Text),
                          Integer = bit(detail::Conversion::Integer), Real = bit(detail::Conversion::Real),
                          Character = bit(detail::Conversion::Character), Pointer = bit(detail::Conversion::Pointer);

template <class Argument>
consteval unsigned accepts() {
    using Plain = std::remove_cvref_t<Argument>;
    using Decayed = std::decay_t<Plain>;
    if constexpr (std::is_same_v<Decayed, Value> || std::is_same_v<Decayed, const Value*> ||
                  std::is_same_v<Decayed, Value*>) {
        return Object;
    } else if constexpr (std::is_same_v<Decayed, std::nullptr_t>) {
        return Object | Text;
    } else if constexpr (std::is_same_v<Decayed, const char*> || std::is_same_v<Decayed, char*> ||
                         std::is_same_v<Decayed, std::string> || std::is_same_v<Decayed, std::string_view>) {
        return Text;
    } else if constexpr (std::is_same_v<Decayed, bool>) {
        return Integer;
    } else if constexpr (std::is_integral_v<Decayed>) {
        return Integer | Character;
    } else if constexpr (std::is_floating_point_v<Decayed>) {
        return Real;
    } else if constexpr (std::is_pointer_v<Decayed> && std::is_object_v<std::remove_pointer_t<Decayed>>) {
        return Pointer;
    } else {
        return 0;  // no conversion takes it: convert it first (an enumeration to its integer, say)
    }
}

// Not constant expressions: reaching one while checking stops the compilation, and the
// compiler's message names the fault.
inline void argumentDoesNotSuitItsConversion() {}
inline void tooFewArgumentsForTheFormat() {}
inline void argumentsLeftOverByTheFormat() {}
inline void argumentNumberOutOfRange() {}
inline void unknownConversionInTheFormat() {}
inline void percentNWritesNothingAndIsRefused() {}

consteval unsigned conversionAccepts(char conversion) {
    const detail::Conversion kind = detail::conversionOf(conversion);
    if (kind == detail::Conversion::Count) percentNWritesNothingAndIsRefused();
    if (kind == detail::Conversion::None) unknownConversionInTheFormat();
    return bit(kind);
}

consteval bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Walks the template as the engine does (FormatEngine.cpp): "%n$" moves to argument n, flags,
// a width and a precision (each a number or "*"), a length modifier, the conversion.
template <std::size_t Count>
consteval void check(std::string_view format, const std::array<unsigned, Count>& accepted) {
    std::array<bool, Count> used{};
    std::size_t next = 0;
    auto take = [&](unsigned wanted) {
        if (next >= Count) {
            tooFewArgumentsForTheFormat();
            return;
        }
        if ((accepted[next] & wanted) == 0) argumentDoesNotSuitItsConversion();
        used[next++] = true;
    };
    std::size_t position = 0;
    while ((position = format.find('%', position)) != std::string_view::npos) {
        std::size_t cursor = position + 1;
        if (cursor < format.size() && format[cursor] == '%') {
            position = cursor + 1;
            continue;
        }
        std::size_t number = 0, digitsEnd = cursor;
        while (digitsEnd < format.size() && isDigit(format[digitsEnd]))
            number = number * 10 + static_cast<std::size_t>(format[digitsEnd++] - '0');
        if (digitsEnd > cursor && digitsEnd < format.size() && format[digitsEnd] == '$') {
            if (number < 1 || number > Count) argumentNumberOutOfRange();
            next = number - 1;
            cursor = digitsEnd + 1;
        }
        while (cursor < format.size() && std::string_view("-+ #0'").find(format[cursor]) != std::string_view::npos)
            ++cursor;
        for (int part = 0; part < 2; ++part) {  // the width, then the precision after a "."
            if (part == 1) {
                if (cursor >= format.size() || format[cursor] != '.') break;
                ++cursor;
            }
            if (cursor < format.size() && format[cursor] == '*') {
                take(Integer);
                ++cursor;
            } else {
                while (cursor < format.size() && isDigit(format[cursor])) ++cursor;
            }
        }
        if (cursor + 1 < format.size() && (format[cursor] == 'h' || format[cursor] == 'l') &&
            format[cursor + 1] == format[cursor]) {
            cursor += 2;  // hh, ll
        } else if (cursor < format.size() &&
                   std::string_view("hlqzjtL").find(format[cursor]) != std::string_view::npos) {
            ++cursor;
        }
        if (cursor >= format.size()) {
            unknownConversionInTheFormat();
            return;
        }
        take(conversionAccepts(format[cursor]));
        position = cursor + 1;
    }
    for (const bool wasUsed : used)
        if (!wasUsed) argumentsLeftOverByTheFormat();
}

}  // namespace formatcheck

template <class... Arguments>
class FormatString {
public:
    template <class Literal>
    requires std::convertible_to<const Literal&, std::string_view>
    consteval FormatString(const Literal& format) : myText(format) {
        formatcheck::check(myText, std::array<unsigned, sizeof...(Arguments)>{formatcheck::accepts<Arguments>()...});
    }
    FormatString(RuntimeFormat format) : myText(format.text) {}

    std::string_view text() const { return myText; }

private:
    std::string_view myText;
};

// The parameter type of a checked call: the arguments are deduced from the call's other
// parameters, never from the template.
template <class... Arguments>
using CheckedFormat = FormatString<std::type_identity_t<Arguments>...>;

template <class... Arguments>
std::string formatChecked(CheckedFormat<Arguments...> format, const Arguments&... arguments) {
    return core::format(format.text(), arguments...);
}

}  // namespace qv::core
