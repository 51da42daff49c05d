/*
 * Turns a Value into readable text and gives typed access to the variant it stores. description()
 * begins at depth 0, appendDescription picks the form for each kind, and arrays and dictionaries
 * call back into it one level deeper, with all output going to one shared string. The typed
 * accessors report a kind mismatch with nullopt or a null pointer, so callers test the result. The
 * pointers they return lead into the Value's own storage and last no longer than what it holds.
 */
#include "qv/core/Value.h"

#include "TextUtilities.h"

namespace qv::core {
namespace {

// Strings inside collections are quoted unless they are bare words, so the
// description of a collection reads back as the old property-list text form.
void appendNestedString(std::string& out, const std::string& text) {
    // An empty string is not bare: it comes out as "", since otherwise nothing would stand between
    // " = " and ";" in a dictionary.
    bool bare = !text.empty();
    for (char character : text) bare = bare && detail::isBarePropertyListCharacter(character);
    if (bare) {
        out += text;
        return;
    }
    out += '"';
    for (char character : text) {
        switch (character) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            // Other bytes pass unchanged, so UTF-8 sequences stay whole and a carriage return is
            // not escaped.
            default:
                out += character;
        }
    }
    out += '"';
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 4, ' '); }

// Declared early because the array and dictionary writers call it while it calls them; the call
// stack therefore grows with the nesting of the value.
void appendDescription(std::string& out, const Value& value, int depth, bool nested);

// Hexadecimal in groups of four bytes: DE AD BE EF 01 gives <deadbeef 01>, and no bytes give <>.
void appendData(std::string& out, const Data& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '<';
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (index > 0 && index % 4 == 0) out += ' ';
        out += digits[bytes[index] >> 4];
        out += digits[bytes[index] & 0x0F];
    }
    out += '>';
}

// The opening bracket is not indented because it continues the caller's line, as after "key = ";
// only the closing one is aligned to depth. The integers 1 and 2 at depth 0 give "(\n    1,\n
// 2\n)".
void appendArray(std::string& out, const Array& items, int depth) {
    out += "(\n";
    for (std::size_t index = 0; index < items.size(); ++index) {
        appendIndent(out, depth + 1);
        appendDescription(out, items[index], depth + 1, true);
        out += index + 1 < items.size() ? ",\n" : "\n";
    }
    appendIndent(out, depth);
    out += ')';
}

void appendDictionary(std::string& out, const Dictionary& entries, int depth) {
    out += "{\n";
    for (const auto& [key, item] : entries) {
        appendIndent(out, depth + 1);
        appendNestedString(out, key);
        out += " = ";
        appendDescription(out, item, depth + 1, true);
        // Unlike array items, the last entry also gets its separator.
        out += ";\n";
    }
    appendIndent(out, depth);
    out += '}';
}

// Only strings look at nested: at the top they are written raw, inside a collection they may be
// quoted. Each case dereferences the accessor that matches its kind without a further test.
void appendDescription(std::string& out, const Value& value, int depth, bool nested) {
    switch (value.kind()) {
        case Value::Kind::None:
            out += "(null)";
            break;
        case Value::Kind::Boolean:
            out += *value.boolean() ? "1" : "0";
            break;
        case Value::Kind::Integer:
            out += std::to_string(*value.integer());
            break;
        case Value::Kind::Real:
            out += detail::shortestDecimal(*value.number());
            break;
        case Value::Kind::String:
            if (nested) {
                appendNestedString(out, *value.string());
            } else {
                out += *value.string();
            }
            break;
        case Value::Kind::Data:
            appendData(out, *value.data());
            break;
        case Value::Kind::Date:
            out += value.date()->description();
            break;
        case Value::Kind::Array:
            appendArray(out, *value.array(), depth);
            break;
        case Value::Kind::Dictionary:
            appendDictionary(out, *value.dictionary(), depth);
            break;
    }
}

}  // namespace

Value::Value(const char* text) {
    // For null the storage keeps its default, because building a std::string from a null pointer
    // is undefined.
    if (text) myStorage = std::string(text);
}

std::optional<bool> Value::boolean() const {
    if (const auto* flag = std::get_if<bool>(&myStorage)) return *flag;
    return std::nullopt;
}

// A stored real is not converted, so 2.0 gives nullopt here although number() accepts both kinds.
std::optional<std::int64_t> Value::integer() const {
    if (const auto* number = std::get_if<std::int64_t>(&myStorage)) return *number;
    return std::nullopt;
}

std::optional<double> Value::number() const {
    // Integers beyond 2^53 in magnitude may be rounded by this conversion.
    if (const auto* number = std::get_if<std::int64_t>(&myStorage)) return static_cast<double>(*number);
    if (const auto* number = std::get_if<double>(&myStorage)) return *number;
    return std::nullopt;
}

std::optional<Date> Value::date() const {
    if (const auto* when = std::get_if<Date>(&myStorage)) return *when;
    return std::nullopt;
}

const std::string* Value::string() const { return std::get_if<std::string>(&myStorage); }
const Data* Value::data() const { return std::get_if<Data>(&myStorage); }
const Array* Value::array() const { return std::get_if<Array>(&myStorage); }
Array* Value::array() { return std::get_if<Array>(&myStorage); }
const Dictionary* Value::dictionary() const { return std::get_if<Dictionary>(&myStorage); }
Dictionary* Value::dictionary() { return std::get_if<Dictionary>(&myStorage); }

// Null means either that this is no dictionary or that the key is absent; callers cannot tell
// which.
const Value* Value::find(std::string_view key) const {
    const auto* entries = dictionary();
    if (!entries) return nullptr;
    const auto entry = entries->find(key);
    return entry == entries->end() ? nullptr : &entry->second;
}

const Value* Value::at(std::size_t index) const {
    const auto* items = array();
    return items && index < items->size() ? &(*items)[index] : nullptr;
}

std::string Value::description() const {
    std::string text;
    appendDescription(text, *this, 0, false);
    return text;
}

bool operator==(const Value& left, const Value& right) {
    // Mixed kinds compare as doubles, so integer 1 equals real 1.0. Two integers must not come
    // this way: 2^53 and 2^53 + 1 would round to the same double and look equal.
    if (left.isNumber() && right.isNumber() && left.kind() != right.kind()) {
        return *left.number() == *right.number();
    }
    return left.myStorage == right.myStorage;
}

}  // namespace qv::core
