/*
 * Reads JSON text into Value trees and writes them back, using nlohmann::json for the grammar and
 * the escaping. Reading is driven by parser events: ValueBuilder puts each value into the
 * innermost open container, and a false return from a handler ends the parse with no result.
 * Writing first converts the whole tree to a Json document, which fails if one value in it has no
 * JSON form, and then prints it. JavaScript literals start from the same writer and get a few more
 * escapes.
 */
#include "qv/foundation/JSON.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "qv/core/NestingLimit.h"

namespace qv::foundation {

using core::Array;
using core::Data;
using core::Dictionary;
using core::Value;
namespace {

using Json = nlohmann::json;

// Builds the Value tree straight from the parser's events, without an
// intermediate nlohmann::json document.
class ValueBuilder final : public nlohmann::json_sax<Json> {
public:
    // Moves the root out, so it is good for one call. A root that never closed gives none.
    std::optional<Value> result() { return myDone ? std::optional<Value>(std::move(myRoot)) : std::nullopt; }

    bool null() override { return add(Value()); }
    bool boolean(bool flag) override { return add(Value(flag)); }
    bool number_integer(number_integer_t number) override { return add(Value(static_cast<std::int64_t>(number))); }
    // The parser reports integers without a minus sign here, so 9223372036854775807 stays an
    // integer and 9223372036854775808 becomes a real.
    bool number_unsigned(number_unsigned_t number) override {
        // Above the signed range a real keeps the magnitude; wrapping would flip the sign.
        if (number > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return add(Value(static_cast<double>(number)));
        }
        return add(Value(static_cast<std::int64_t>(number)));
    }
    bool number_float(number_float_t number, const string_t&) override { return add(Value(number)); }
    bool string(string_t& text) override { return add(Value(std::move(text))); }
    bool binary(binary_t&) override { return false; }  // not produced by JSON text

    bool start_object(std::size_t) override { return open(Value(Dictionary{})); }
    bool key(string_t& text) override {
        // Held until the value arrives. place() uses it up when a nested object opens, so in
        // {"a":{"b":1}} the inner key cannot overwrite the outer one.
        myPendingKey = std::move(text);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array{})); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        myDone = false;
        return false;
    }

private:
    // Places value in the open container (or as the root) and returns where it went.
    Value* place(Value value) {
        if (myOpen.empty()) {
            myRoot = std::move(value);
            myDone = true;
            return &myRoot;
        }
        Value& container = *myOpen.back();
        if (auto* items = container.array()) {
            items->push_back(std::move(value));
            return &items->back();
        }
        auto& entries = *container.dictionary();
        // A repeated key replaces the earlier value: {"a":1,"a":2} reads as 2.
        auto [entry, inserted] = entries.insert_or_assign(std::move(myPendingKey), std::move(value));
        return &entry->second;
    }

    bool add(Value value) {
        place(std::move(value));
        return true;
    }
    bool open(Value container) {
        // Text nested deeper than the limit fails as a whole instead of being cut off at that
        // depth.
        if (myOpen.size() >= static_cast<std::size_t>(core::detail::maximumNestingDepth)) return false;
        myOpen.push_back(place(std::move(container)));
        // place() marks the root as done even when it is a container, so this has to follow it;
        // close() sets the flag again once the outermost container ends.
        myDone = false;
        return true;
    }
    bool close() {
        myOpen.pop_back();
        myDone = myOpen.empty();
        return true;
    }

    Value myRoot;
    // The path from the root to the innermost open container. Only the innermost one gains
    // elements, so a growing array never moves a container that is still open, and these pointers
    // stay valid.
    std::vector<Value*> myOpen;
    std::string myPendingKey;
    bool myDone = false;
};

// Calls itself for each nested value. One real that is not finite, one Data or one Date anywhere
// inside makes the whole conversion return none.
std::optional<Json> jsonFromValue(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::None:
            return Json(nullptr);
        case Value::Kind::Boolean:
            return Json(*value.boolean());
        case Value::Kind::Integer:
            return Json(*value.integer());
        case Value::Kind::Real:
            if (!std::isfinite(*value.number())) return std::nullopt;
            return Json(*value.number());
        case Value::Kind::String:
            return Json(*value.string());
        case Value::Kind::Array: {
            // Starts as an explicit array, because a default Json is null and an empty array would
            // be written as "null" instead of "[]".
            Json items = Json::array();
            for (const Value& item : *value.array()) {
                auto converted = jsonFromValue(item);
                if (!converted) return std::nullopt;
                items.push_back(std::move(*converted));
            }
            return items;
        }
        case Value::Kind::Dictionary: {
            Json entries = Json::object();
            for (const auto& [key, item] : *value.dictionary()) {
                auto converted = jsonFromValue(item);
                if (!converted) return std::nullopt;
                // Json keeps object entries sorted by key, so the output order does not depend on
                // the dictionary's.
                entries[key] = std::move(*converted);
            }
            return entries;
        }
        case Value::Kind::Data:
        case Value::Kind::Date:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// The text "null" gives a Value of kind None, which differs from the empty optional returned on
// failure. Anything but white space after the first value, as in "1 2", is a failure.
std::optional<Value> readJSONData(std::string_view text) {
    if (text.empty()) return std::nullopt;
    ValueBuilder builder;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                                        /*strict=*/true);
    if (!parsed) return std::nullopt;
    return builder.result();
}

std::optional<Value> readJSONData(std::span<const std::uint8_t> bytes) {
    return readJSONData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> writeJSONString(const Value& value) {
    const auto json = jsonFromValue(value);
    if (!json) return std::nullopt;
    // Compact output on one line, with characters outside ASCII written as they are. The replace
    // handler turns malformed UTF-8 into U+FFFD where the default one would throw.
    return json->dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Returns the literal with its quotes. "</" and "<!" are broken up because they could end an
// inline script element or start a comment in it; U+2028 and U+2029 because older JavaScript
// treats them as line ends, which a string literal may not contain.
std::string javaScriptStringLiteral(std::string_view text) {
    std::string json = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    // The writer's escapes are all ASCII, so a "<" or a U+2028 in its text stands for itself.
    const std::string_view written(json);
    // A failed search gives the text's size instead of npos, so std::min picks the nearer match
    // and the loop ends when both reach the end.
    const auto next = [&](char c, std::size_t from) { return std::min(written.find(c, from), written.size()); };
    std::size_t nextOpen = next('<', 0), nextWide = next('\xE2', 0);
    if (nextOpen == written.size() && nextWide == written.size()) return json;
    std::string literal;
    literal.reserve(json.size() + json.size() / 16);
    // Everything before this position is already in literal. For the text a</b, the match is at 2
    // of the quoted form: the quote and "a" are copied, the escape follows, copied becomes 3, and
    // the final append adds the rest.
    std::size_t copied = 0;
    while (nextOpen < written.size() || nextWide < written.size()) {
        const std::size_t at = std::min(nextOpen, nextWide);
        const std::string_view rest = written.substr(at);
        std::string_view escape;
        std::size_t replaced = 1;
        if (at == nextOpen) {
            if (rest.starts_with("</") || rest.starts_with("<!")) escape = "\\u003C";
            nextOpen = next('<', at + 1);
        } else {
            if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) {
                // In UTF-8 the two separators are E2 80 A8 and E2 80 A9, so the third byte tells
                // them apart.
                escape = rest[2] == '\xA8' ? "\\u2028" : "\\u2029";
                replaced = 3;
            }
            nextWide = next('\xE2', at + 1);
        }
        // A lone "<" or another character starting with E2, such as "€", needs no escape; it stays
        // uncopied and goes out with the next run.
        if (escape.empty()) continue;
        literal.append(written, copied, at - copied);
        literal.append(escape);
        copied = at + replaced;
    }
    literal.append(written, copied);
    return literal;
}

}  // namespace qv::foundation
