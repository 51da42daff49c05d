/*
 * Formats a template with typed arguments held in a span. Each argument is turned into the
 * engine's Fetched form by its own stored type, not by the directive, and SpanSource hands them
 * out in order or by number. The engine asks it for one argument per directive and one more for
 * each star. Strings are passed on as views, so the arguments must stay alive until the call
 * returns.
 */
#include "qv/core/Format.h"

#include "FormatEngine.h"

namespace qv::core {
namespace {

using detail::Fetched;

constexpr std::string_view nullText = "(null)";

// A boolean becomes the integer 1 or 0, so numeric directives can take it. Strings are borrowed
// from the value, while the default case returns a text that the result owns.
Fetched fetchedFromValue(const Value* value) {
    if (!value) return nullText;
    switch (value->kind()) {
        case Value::Kind::Boolean:
            return static_cast<std::int64_t>(*value->boolean());
        case Value::Kind::Integer:
            return *value->integer();
        case Value::Kind::Real:
            return *value->number();
        case Value::Kind::String:
            return std::string_view(*value->string());
        default:
            return value->description();
    }
}

Fetched fetchedFromArgument(const FormatArgument& argument) {
    struct {
        Fetched operator()(std::int64_t number) const { return number; }
        Fetched operator()(std::uint64_t number) const { return number; }
        Fetched operator()(double number) const { return number; }
        Fetched operator()(FormatArgument::Character character) const { return character.codePoint; }
        // A null C string must be replaced here, because building a string_view from it is
        // undefined.
        Fetched operator()(const char* text) const { return text ? std::string_view(text) : nullText; }
        Fetched operator()(std::string_view text) const { return text; }
        Fetched operator()(const Value* value) const { return fetchedFromValue(value); }
        Fetched operator()(const void* pointer) const { return pointer; }
    } visitor;
    return std::visit(visitor, argument.storage());
}

// Arguments from a span: bounded, so a directive without an argument is
// detected, and "%n$" can pick any of them.
class SpanSource final : public detail::ArgumentSource {
public:
    explicit SpanSource(std::span<const FormatArgument> arguments) : myArguments(arguments) {}

    std::optional<Fetched> next(const detail::Directive&) override {
        if (myNext >= myArguments.size()) return std::nullopt;
        return fetchedFromArgument(myArguments[myNext++]);
    }

    // The argument is used up even when it is not an integer. The none returned then makes the
    // engine copy the directive as written.
    std::optional<int> nextStar() override {
        if (myNext >= myArguments.size()) return std::nullopt;
        const Fetched star = fetchedFromArgument(myArguments[myNext++]);
        if (const auto* number = std::get_if<std::int64_t>(&star)) return static_cast<int>(*number);
        if (const auto* number = std::get_if<std::uint64_t>(&star)) return static_cast<int>(*number);
        return std::nullopt;
    }

    bool seek(int position) override {
        if (position < 1 || static_cast<std::size_t>(position) > myArguments.size()) return false;
        // Position 2 selects index 1. Later directives without a number go on from there, so after
        // "%2$@" the next one takes argument 3.
        myNext = static_cast<std::size_t>(position - 1);
        return true;
    }

private:
    std::span<const FormatArgument> myArguments;
    std::size_t myNext = 0;
};

}  // namespace

std::string formatArguments(std::string_view format, std::span<const FormatArgument> arguments) {
    SpanSource source(arguments);
    return detail::runFormat(format, source);
}

}  // namespace qv::core
