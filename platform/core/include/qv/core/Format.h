#pragma once

#include "qv/core/Export.h"

// The printf-style template formatter used for every message template,
// log line and localized format of the system.
//
// Conversions: %@ (an object's text: Value::description(), so a string comes
// out unchanged and a number as decimal text), %d %i, %u %x %X %o, %c, %C (one
// Unicode character, written as UTF-8), %s (a C string), %f %e %g (%f with six
// decimals unless a precision is given), %p and %%. Flags "-+ #0", a width and
// a precision ("*" takes them from the arguments) and the length modifiers
// hh h l ll z j t q L work the usual printf way. Width and precision count
// bytes, as printf does (text is never cut inside a UTF-8 sequence). "%n$"
// picks argument n. %n writes nothing anywhere. A missing argument or an
// unknown conversion is copied into the result as written instead of reading
// past the arguments.
//
// Three ways to pass the arguments:
//
// 1. Type-safe C++ with a template known only at run time (a localized one):
//    format(localizedTemplate, action, detail), where each argument is anything
//    a FormatArgument can be made from (integers, reals, bool, std::string,
//    std::string_view, C strings, Value, characters). Any argument may go with
//    %@; %s also takes strings and Values.
//
// 2. Checked C++ (qv/core/CheckedFormat.h): formatChecked("Failed to %@.", &path)
//    with a literal template, checked while compiling against the C rules below.
//    The log, error and exception calls of the kit take their templates so.
//
// 3. C varargs (formatV): the argument kinds follow printf's rules, and an
//    argument for %@ MUST be a `const qv::core::Value*` (a null pointer
//    prints "(null)"). Never pass a std::string or any other class object
//    through "...": nothing can check it.

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "qv/core/Value.h"

namespace qv::core {

// One argument of the type-safe form. It refers to strings and Values; it
// does not copy them, so it lives only for the formatting call.
class QV_CORE_EXPORT FormatArgument {
public:
    struct Character {
        char32_t codePoint;
    };

    FormatArgument(bool value) : myArgument(static_cast<std::int64_t>(value)) {}
    template <class Integer, std::enable_if_t<std::is_integral_v<Integer> && std::is_signed_v<Integer> &&
                                                  !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, char>,
                                              int> = 0>
    FormatArgument(Integer value) : myArgument(static_cast<std::int64_t>(value)) {}
    template <
        class Integer,
        std::enable_if_t<std::is_integral_v<Integer> && std::is_unsigned_v<Integer> && !std::is_same_v<Integer, bool> &&
                             !std::is_same_v<Integer, char32_t> && !std::is_same_v<Integer, char16_t>,
                         int> = 0>
    FormatArgument(Integer value) : myArgument(static_cast<std::uint64_t>(value)) {}
    FormatArgument(double value) : myArgument(value) {}
    FormatArgument(char value) : myArgument(Character{static_cast<unsigned char>(value)}) {}
    FormatArgument(char16_t value) : myArgument(Character{value}) {}
    FormatArgument(char32_t value) : myArgument(Character{value}) {}
    FormatArgument(const char* text) : myArgument(text) {}  // null prints "(null)"
    FormatArgument(const std::string& text) : myArgument(std::string_view(text)) {}
    FormatArgument(std::string_view text) : myArgument(text) {}
    FormatArgument(const Value& value) : myArgument(&value) {}
    FormatArgument(const Value* value) : myArgument(value) {}  // null prints "(null)"
    FormatArgument(const void* pointer) : myArgument(pointer) {}
    FormatArgument(std::nullptr_t) : myArgument(static_cast<const char*>(nullptr)) {}

    using Storage = std::variant<std::int64_t, std::uint64_t, double, Character, const char*, std::string_view,
                                 const Value*, const void*>;
    const Storage& storage() const { return myArgument; }

private:
    Storage myArgument;
};

namespace detail {

// What each conversion character formats: the one list the engine and the compile-time check
// (CheckedFormat.h) both follow. None: not a conversion.
enum class Conversion { Object, Text, Integer, Real, Character, Pointer, Count, None };

constexpr Conversion conversionOf(char conversion) {
    switch (conversion) {
        case '@':
            return Conversion::Object;
        case 's':
            return Conversion::Text;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return Conversion::Integer;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return Conversion::Real;
        case 'c':
        case 'C':
            return Conversion::Character;
        case 'p':
            return Conversion::Pointer;
        case 'n':
            return Conversion::Count;
        default:
            return Conversion::None;
    }
}

}  // namespace detail

// Formats with the arguments in order.
QV_CORE_EXPORT std::string formatArguments(std::string_view format, std::span<const FormatArgument> arguments);

template <class... Arguments>
std::string format(std::string_view format, const Arguments&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        return formatArguments(format, {});
    } else {
        const FormatArgument list[] = {FormatArgument(arguments)...};
        return formatArguments(format, list);
    }
}

// Formats from a C argument list (see the rules for %@ above). The list is
// read through a copy, so the caller's list is left where it was. "%n$"
// reordering is not available here and is copied as written.
QV_CORE_EXPORT std::string formatV(const char* format, va_list arguments);

}  // namespace qv::core
