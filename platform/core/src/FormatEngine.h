#pragma once

// The template walker shared by the type-safe and the va_list formatter.
// Each front end supplies its arguments through ArgumentSource.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv::core::detail {

enum class LengthModifier { None, Char, Short, Long, LongLong, Size, Max, PtrDiff, LongDouble };

struct Directive {
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    std::optional<int> width;
    std::optional<int> precision;
    LengthModifier length = LengthModifier::None;
    char conversion = 0;
};

// One fetched argument, normalised. Text is either borrowed or owned.
using Fetched = std::variant<std::int64_t, std::uint64_t, double, long double, char32_t, const void*, std::string_view,
                             std::string>;

class ArgumentSource {
public:
    virtual ~ArgumentSource() = default;
    // The next argument for the directive's conversion; none when there is
    // no further argument (only a bounded source can tell).
    virtual std::optional<Fetched> next(const Directive& directive) = 0;
    // The next argument as an int, for a "*" width or precision.
    virtual std::optional<int> nextStar() = 0;
    // Moves to argument number position (1-based) for "%n$"; false when the
    // source cannot or the position does not exist.
    virtual bool seek(int position) = 0;
};

std::string runFormat(std::string_view format, ArgumentSource& source);

}  // namespace qv::core::detail
