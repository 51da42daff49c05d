/*
 * Walks a template once from left to right, copying plain text and replacing each directive with
 * its formatted argument. A directive is parsed in the fixed order of argument number, flags,
 * width, precision, length and conversion, and only then is its argument fetched from the source.
 * The conversion picks an append function, which hands numbers to snprintf and pads texts itself.
 * An argument whose type does not suit the conversion is written as text rather than
 * reinterpreted.
 */
#include "FormatEngine.h"

#include "TextUtilities.h"
#include "qv/core/Format.h"

#include <cmath>
#include <cstdio>

namespace qv::core::detail {
namespace {

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Reads a decimal number at position; none when there is no digit there.
std::optional<int> readNumber(std::string_view text, std::size_t& position) {
    if (position >= text.size() || !isDigit(text[position])) return std::nullopt;
    int number = 0;
    while (position < text.size() && isDigit(text[position])) {
        // Digits past the cap are still skipped, so they do not leak into the output: 1234567 is
        // read as 123456. The result has at most six digits and cannot overflow an int.
        if (number < 100000) number = number * 10 + (text[position] - '0');  // caps silly widths
        ++position;
    }
    return number;
}

LengthModifier readLength(std::string_view text, std::size_t& position) {
    // Past the end this gives a zero character, so a template that ends in a single h or l is not
    // read out of bounds.
    auto peek = [&](std::size_t offset) { return position + offset < text.size() ? text[position + offset] : '\0'; };
    switch (peek(0)) {
        case 'h':
            if (peek(1) == 'h') {
                position += 2;
                return LengthModifier::Char;
            }
            ++position;
            return LengthModifier::Short;
        case 'l':
            if (peek(1) == 'l') {
                position += 2;
                return LengthModifier::LongLong;
            }
            ++position;
            return LengthModifier::Long;
        case 'q':
            ++position;
            return LengthModifier::LongLong;
        case 'z':
            ++position;
            return LengthModifier::Size;
        case 'j':
            ++position;
            return LengthModifier::Max;
        case 't':
            ++position;
            return LengthModifier::PtrDiff;
        case 'L':
            ++position;
            return LengthModifier::LongDouble;
        default:
            return LengthModifier::None;
    }
}

// Builds the directive up to its length and conversion. Stars are already resolved to numbers by
// now: left alignment, width 8 and precision 3 give "%-8.3".
std::string flagText(const Directive& directive) {
    std::string flags = "%";
    if (directive.leftAlign) flags += '-';
    if (directive.plusSign) flags += '+';
    if (directive.spaceSign) flags += ' ';
    if (directive.alternate) flags += '#';
    if (directive.zeroPad) flags += '0';
    if (directive.width) flags += std::to_string(*directive.width);
    if (directive.precision) flags += '.' + std::to_string(*directive.precision);
    return flags;
}

// The numeric conversions go through snprintf with a directive we rebuilt
// ourselves, so no outside text ever becomes a printf format.
template <class Number>
void appendPrintf(std::string& out, const Directive& directive, const char* lengthText, char conversion,
                  Number number) {
    // The length text must match the type of number, since snprintf trusts the directive: "ll" for
    // long long, "L" for long double and nothing for double.
    const std::string directiveText = flagText(directive) + lengthText + conversion;
    char small[128];
    const int needed = std::snprintf(small, sizeof small, directiveText.c_str(), number);
    if (needed < 0) return;
    // The returned length leaves out the terminator, so 127 characters still fit in the small
    // buffer. From 128 on, the text is made again in a string one byte longer than that length.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.append(small, static_cast<std::size_t>(needed));
        return;
    }
    std::string large(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(large.data(), large.size(), directiveText.c_str(), number);
    out.append(large.data(), static_cast<std::size_t>(needed));
}

// Cuts at most limit bytes without splitting a UTF-8 sequence.
std::string_view truncateUTF8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut lies
    // inside a character, so it moves back to that character's lead byte. For "aé" (3 bytes) and
    // limit 2, it moves from 2 to 1 and only "a" remains.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Width and precision count bytes here. The cut comes before the padding, so width 5 and precision
// 2 turn "abcd" into three spaces and "ab". The zero flag has no effect on text.
void appendPadded(std::string& out, const Directive& directive, std::string_view text) {
    if (directive.precision) text = truncateUTF8(text, static_cast<std::size_t>(*directive.precision));
    const std::size_t width = directive.width ? static_cast<std::size_t>(*directive.width) : 0;
    const std::size_t padding = width > text.size() ? width - text.size() : 0;
    if (!directive.leftAlign) out.append(padding, ' ');
    out += text;
    if (directive.leftAlign) out.append(padding, ' ');
}

// Serves the object and text conversions, and is also the fallback for numeric ones whose argument
// cannot be converted.
std::string textOf(const Fetched& argument) {
    struct {
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(std::uint64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const { return shortestDecimal(number); }
        std::string operator()(long double number) const { return shortestDecimal(static_cast<double>(number)); }
        std::string operator()(char32_t codePoint) const {
            std::string text;
            appendUTF8(text, codePoint);
            return text;
        }
        std::string operator()(const void* pointer) const {
            char text[32];
            std::snprintf(text, sizeof text, "0x%llx",
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
            return text;
        }
        std::string operator()(std::string_view text) const { return std::string(text); }
        std::string operator()(const std::string& text) const { return text; }
    } visitor;
    return std::visit(visitor, argument);
}

// Characters, pointers and texts give none, which tells the caller to write the argument as text.
std::optional<long double> realOf(const Fetched& argument) {
    if (const auto* number = std::get_if<double>(&argument)) return *number;
    if (const auto* number = std::get_if<long double>(&argument)) return *number;
    if (const auto* number = std::get_if<std::int64_t>(&argument)) return static_cast<long double>(*number);
    if (const auto* number = std::get_if<std::uint64_t>(&argument)) return static_cast<long double>(*number);
    return std::nullopt;
}

// Integers, characters and truncated reals; signedness kept.
std::optional<Fetched> integerOf(const Fetched& argument) {
    if (std::holds_alternative<std::int64_t>(argument) || std::holds_alternative<std::uint64_t>(argument)) {
        return argument;
    }
    if (const auto* codePoint = std::get_if<char32_t>(&argument)) return std::uint64_t{*codePoint};
    // Only a real that a 64-bit integer can hold converts; anything larger (or not a number)
    // is written as text, since the conversion itself would be undefined.
    if (const auto real = realOf(argument); real && *real >= -0x1p63 && *real < 0x1p63) {
        // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(*real);
    }
    return std::nullopt;
}

// The argument is printed at 64 bits whatever length the directive names; any narrowing has to be
// done by the source when it fetches.
void appendInteger(std::string& out, const Directive& directive, const Fetched& argument) {
    const auto integer = integerOf(argument);
    if (!integer) {
        appendPadded(out, directive, textOf(argument));
        return;
    }
    const bool isSigned = directive.conversion == 'd' || directive.conversion == 'i';
    if (const auto* number = std::get_if<std::int64_t>(&*integer)) {
        if (isSigned) {
            appendPrintf(out, directive, "ll", 'd', static_cast<long long>(*number));
        } else {
            // A negative number shows its 64-bit pattern: -1 with x gives sixteen f digits.
            appendPrintf(out, directive, "ll", directive.conversion, static_cast<unsigned long long>(*number));
        }
        return;
    }
    const auto value = std::get<std::uint64_t>(*integer);
    // An unsigned value under d or i is printed with u, otherwise those above 2^63 - 1 would come
    // out negative.
    appendPrintf(out, directive, "ll", isSigned ? 'u' : directive.conversion, static_cast<unsigned long long>(value));
}

// Integers are accepted as well, so 3 with f gives 3.000000. Only an argument that was fetched as
// long double is printed as one; the others go through double.
void appendReal(std::string& out, const Directive& directive, const Fetched& argument) {
    const auto real = realOf(argument);
    if (!real) {
        appendPadded(out, directive, textOf(argument));
    } else if (std::holds_alternative<long double>(argument)) {
        appendPrintf(out, directive, "L", directive.conversion, *real);
    } else {
        appendPrintf(out, directive, "", directive.conversion, static_cast<double>(*real));
    }
}

void appendCharacter(std::string& out, const Directive& directive, const Fetched& argument) {
    const auto integer = integerOf(argument);
    if (!integer) {
        appendPadded(out, directive, textOf(argument));
        return;
    }
    const auto* isSigned = std::get_if<std::int64_t>(&*integer);
    // A negative number wraps to a huge value here, so the range check below turns it into U+FFFD
    // when a full character is written.
    const std::uint64_t codePoint =
        isSigned ? static_cast<std::uint64_t>(*isSigned) : std::get<std::uint64_t>(*integer);
    std::string text;
    if (directive.conversion == 'c' && directive.length != LengthModifier::Long) {
        text += static_cast<char>(codePoint & 0xFF);  // %c is one byte, as in printf
    } else {
        appendUTF8(text, codePoint > 0x10FFFF ? char32_t{0xFFFD} : static_cast<char32_t>(codePoint));
    }
    // The precision would cut the text in appendPadded: with "%.0c" nothing of the character would
    // be left.
    Directive noPrecision = directive;
    noPrecision.precision.reset();
    appendPadded(out, noPrecision, text);
}

// By now the argument has been taken from the source, so a case that writes nothing still leaves
// later directives in step with their arguments.
void appendArgument(std::string& out, const Directive& directive, const Fetched& argument) {
    switch (conversionOf(directive.conversion)) {
        case Conversion::Integer:
            appendInteger(out, directive, argument);
            break;
        case Conversion::Real:
            appendReal(out, directive, argument);
            break;
        case Conversion::Character:
            appendCharacter(out, directive, argument);
            break;
        case Conversion::Pointer: {
            Directive plain = directive;
            // A precision would cut digits off the address. An argument that is not a pointer is
            // written as its own text, so the number 16 gives 16.
            plain.precision.reset();
            const auto* pointer = std::get_if<const void*>(&argument);
            appendPadded(out, plain, pointer ? textOf(*pointer) : textOf(argument));
            break;
        }
        case Conversion::Count:
            break;  // never writes through an argument
        case Conversion::Object:
        case Conversion::Text:
        case Conversion::None:
            appendPadded(out, directive, textOf(argument));
            break;
    }
}

}  // namespace

std::string runFormat(std::string_view format, ArgumentSource& source) {
    std::string out;
    out.reserve(format.size() + 32);
    std::size_t position = 0;
    while (position < format.size()) {
        const std::size_t percent = format.find('%', position);
        if (percent == std::string_view::npos) {
            out += format.substr(position);
            break;
        }
        out += format.substr(position, percent - position);
        // Handled before any parsing, so "%%" takes no argument.
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            position = percent + 2;
            continue;
        }

        // On any problem the directive is copied as written and the walk goes on.
        std::size_t cursor = percent + 1;
        // Copies from the percent sign up to the cursor and resumes there. Characters not yet
        // parsed are then walked as ordinary template text, so each is written once: a trailing
        // "%5" stays "%5".
        auto giveUp = [&] {
            out += format.substr(percent, cursor - percent);
            position = cursor;
        };

        Directive directive;
        const std::size_t numberStart = cursor;
        if (const auto argumentNumber = readNumber(format, cursor);
            argumentNumber && cursor < format.size() && format[cursor] == '$') {
            ++cursor;
            if (!source.seek(*argumentNumber)) {
                giveUp();
                continue;
            }
        } else {
            // Digits without a dollar sign were not an argument number. They are read again from
            // the start, so that in "%05d" the 0 counts as a flag and the 5 as the width.
            cursor = numberStart;
        }
        for (bool more = true; more && cursor < format.size();) {
            switch (format[cursor]) {
                case '-':
                    directive.leftAlign = true;
                    break;
                case '+':
                    directive.plusSign = true;
                    break;
                case ' ':
                    directive.spaceSign = true;
                    break;
                case '#':
                    directive.alternate = true;
                    break;
                case '0':
                    directive.zeroPad = true;
                    break;
                case '\'':
                    break;  // thousands grouping: not supported, ignored
                default:
                    more = false;
                    // This continues the for loop and skips the increment below, so the cursor
                    // stays on the first character that is not a flag.
                    continue;
            }
            ++cursor;
        }
        // Remembers a star that got no usable argument. Parsing still goes on to the conversion,
        // so that giveUp copies the stars and digits read on the way.
        bool missing = false;
        if (cursor < format.size() && format[cursor] == '*') {
            ++cursor;
            const auto star = source.nextStar();
            missing = !star;
            // As in printf, a negative star width means left alignment: -6 becomes width 6,
            // aligned left.
            if (star && *star < 0) {
                directive.leftAlign = true;
                directive.width = -*star;
            } else if (star) {
                directive.width = *star;
            }
        } else {
            directive.width = readNumber(format, cursor);
        }
        if (cursor < format.size() && format[cursor] == '.') {
            ++cursor;
            if (cursor < format.size() && format[cursor] == '*') {
                ++cursor;
                const auto star = source.nextStar();
                missing = missing || !star;
                // A negative star precision counts as none given, while a dot without digits below
                // means precision 0.
                if (star && *star >= 0) directive.precision = *star;
            } else {
                directive.precision = readNumber(format, cursor).value_or(0);
            }
        }
        directive.length = readLength(format, cursor);
        // The cursor is still on the conversion character here, so giveUp leaves that character to
        // the walk as plain text.
        if (cursor >= format.size() || conversionOf(format[cursor]) == Conversion::None || missing) {
            giveUp();
            continue;
        }
        // Set before the fetch, because a source over a C argument list picks the type to read
        // from the conversion and the length.
        directive.conversion = format[cursor++];
        const auto argument = source.next(directive);
        // The cursor is now past the conversion, so a "%d" for which no argument is left appears
        // in the output as "%d".
        if (!argument) {
            giveUp();
            continue;
        }
        appendArgument(out, directive, *argument);
        position = cursor;
    }
    return out;
}

}  // namespace qv::core::detail
