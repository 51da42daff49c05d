/*
 * Formats a template with a C argument list. VaListSource reads each argument with the type that
 * the conversion and length name, narrows or wraps it into the engine's Fetched form, and the
 * shared engine does the parsing and printing. Reads move the list forward and cannot be undone,
 * so they must follow the order of the directives, stars included. Borrowed texts must stay alive
 * until the call returns.
 */
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "FormatEngine.h"
#include "TextUtilities.h"
#include "qv/core/Format.h"

namespace qv::core {
namespace {

using detail::Directive;
using detail::Fetched;
using detail::LengthModifier;

constexpr std::string_view nullText = "(null)";

// Arguments from a C argument list: the directive says which type to read,
// exactly as printf would. The list has no end marker, so the caller must
// pass one argument per directive.
class VaListSource final : public detail::ArgumentSource {
public:
    // Works on a copy, so reading here does not move the caller's list. The copy must be ended
    // exactly once, which the destructor does.
    explicit VaListSource(va_list arguments) { va_copy(myArguments, arguments); }
    ~VaListSource() override { va_end(myArguments); }

    // Reading a type other than the one passed is undefined, so the cases here and the types at
    // the call must agree.
    std::optional<Fetched> next(const Directive& directive) override {
        switch (directive.conversion) {
            case 'd':
            case 'i':
                return readSigned(directive.length);
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                return readUnsigned(directive.length);
            case 'c':
                if (directive.length == LengthModifier::Long) return static_cast<char32_t>(va_arg(myArguments, wint_t));
                // A char arrives promoted to int and may be negative. Going through unsigned char
                // turns -23 into 0xE9 instead of a huge code point.
                return static_cast<char32_t>(static_cast<unsigned char>(va_arg(myArguments, int)));
            case 'C':
                return static_cast<char32_t>(va_arg(myArguments, wint_t));
            case 's': {
                if (directive.length == LengthModifier::Long) return wideText(va_arg(myArguments, const wchar_t*));
                const char* text = va_arg(myArguments, const char*);
                return text ? std::string_view(text) : nullText;
            }
            case '@': {
                // The argument must be a pointer to a Value, not a C string. A string value is
                // borrowed, while other kinds yield a text that the result owns.
                const auto* value = va_arg(myArguments, const Value*);
                if (!value) return nullText;
                if (const auto* text = value->string()) return std::string_view(*text);
                return value->description();
            }
            case 'p':
                return static_cast<const void*>(va_arg(myArguments, void*));
            case 'n':
                // The pointer is read only to step over it, so the next directive gets its own
                // argument. Returning none instead would make the engine copy the directive into
                // the output.
                va_arg(myArguments, void*);
                return std::string_view();  // never written through
            default:
                // The real conversions end up here. A float passed through a C argument list has
                // been promoted to double, so it needs no case of its own.
                if (directive.length == LengthModifier::LongDouble) return va_arg(myArguments, long double);
                return va_arg(myArguments, double);
        }
    }

    // Never none, because the list cannot tell that it has run out.
    std::optional<int> nextStar() override { return va_arg(myArguments, int); }

    // Reordering needs the types of all arguments up front: not offered.
    bool seek(int) override { return false; }

private:
    // Types shorter than int are passed as int, so they are read as int and then cut down: 300
    // with "%hhd" gives 44. The result is widened to 64 bits with its sign kept.
    Fetched readSigned(LengthModifier length) {
        switch (length) {
            case LengthModifier::Char:
                return std::int64_t{static_cast<signed char>(va_arg(myArguments, int))};
            case LengthModifier::Short:
                return std::int64_t{static_cast<short>(va_arg(myArguments, int))};
            case LengthModifier::Long:
                return std::int64_t{va_arg(myArguments, long)};
            case LengthModifier::LongLong:
                return std::int64_t{va_arg(myArguments, long long)};
            case LengthModifier::Size:
                // The signed counterpart of size_t has no standard name, so ptrdiff_t is read in
                // its place.
                return std::int64_t{va_arg(myArguments, std::ptrdiff_t)};
            case LengthModifier::Max:
                return std::int64_t{va_arg(myArguments, std::intmax_t)};
            case LengthModifier::PtrDiff:
                return std::int64_t{va_arg(myArguments, std::ptrdiff_t)};
            default:
                return std::int64_t{va_arg(myArguments, int)};
        }
    }

    // Follows the same promotion rule, but widens without a sign: an unsigned 0xFFFFFFFF gives 255
    // with "%hhu".
    Fetched readUnsigned(LengthModifier length) {
        switch (length) {
            case LengthModifier::Char:
                return std::uint64_t{static_cast<unsigned char>(va_arg(myArguments, unsigned))};
            case LengthModifier::Short:
                return std::uint64_t{static_cast<unsigned short>(va_arg(myArguments, unsigned))};
            case LengthModifier::Long:
                return std::uint64_t{va_arg(myArguments, unsigned long)};
            case LengthModifier::LongLong:
                return std::uint64_t{va_arg(myArguments, unsigned long long)};
            case LengthModifier::Size:
                return std::uint64_t{va_arg(myArguments, std::size_t)};
            case LengthModifier::Max:
                return std::uint64_t{va_arg(myArguments, std::uintmax_t)};
            case LengthModifier::PtrDiff:
                return std::uint64_t{static_cast<std::size_t>(va_arg(myArguments, std::ptrdiff_t))};
            default:
                return std::uint64_t{va_arg(myArguments, unsigned)};
        }
    }

    static Fetched wideText(const wchar_t* text) {
        if (!text) return nullText;
        std::string utf8;
        // Each wchar_t is taken as a whole code point, which suits the 32-bit wchar_t of Linux.
        // The result is owned because the UTF-8 text exists only here.
        for (; *text; ++text) appendUTF8(utf8, static_cast<char32_t>(*text));
        return utf8;
    }

    va_list myArguments;
};

}  // namespace

std::string formatV(const char* format, va_list arguments) {
    // A null template gives an empty string; it must not reach the string_view that runFormat
    // takes.
    if (!format) return {};
    VaListSource source(arguments);
    return detail::runFormat(format, source);
}

}  // namespace qv::core
