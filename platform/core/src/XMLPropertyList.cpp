#include "XMLPropertyList.h"

#include <charconv>
#include <locale.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TextUtilities.h"
#include "qv/core/Base64.h"
#include "qv/core/NestingLimit.h"
#include "qv/core/UTF8.h"

namespace qv::core::detail {
namespace {

enum class Tag { Plist, Dictionary, Array, Key, String, Integer, Real, True, False, Data, Date, Unknown };

Tag tagNamed(std::string_view name) {
    switch (name.size()) {
        case 3:
            return name == "key" ? Tag::Key : Tag::Unknown;
        case 4:
            if (name == "dict") return Tag::Dictionary;
            if (name == "real") return Tag::Real;
            if (name == "true") return Tag::True;
            if (name == "data") return Tag::Data;
            if (name == "date") return Tag::Date;
            return Tag::Unknown;
        case 5:
            if (name == "array") return Tag::Array;
            if (name == "false") return Tag::False;
            if (name == "plist") return Tag::Plist;
            return Tag::Unknown;
        case 6:
            return name == "string" ? Tag::String : Tag::Unknown;
        case 7:
            return name == "integer" ? Tag::Integer : Tag::Unknown;
        default:
            return Tag::Unknown;
    }
}

bool isSpace(char character) { return character == ' ' || character == '\n' || character == '\t' || character == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Decimal or 0x-prefixed hexadecimal, with an optional sign. Values above the
// signed range (up to 2^64 - 1) wrap into it, as binary lists store them.
std::optional<std::int64_t> integerFromText(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative && magnitude > std::uint64_t{1} << 63) return std::nullopt;
    return static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
}

std::optional<double> realFromText(std::string_view text) {
    text = trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double number = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || stop != end) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Overflow reads as infinity and underflow as zero, as strtod has it;
        // from_chars leaves both to the caller. The C locale keeps "." the point.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        if (!cLocale) return std::nullopt;
        const std::string copy(text);
        return strtod_l(copy.c_str(), nullptr, cLocale);
    }
    if (error != std::errc()) return std::nullopt;
    return number;
}

constexpr bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// "YYYY-MM-DDTHH:MM:SSZ", the only form property lists write.
std::optional<Date> dateFromText(std::string_view text) {
    text = trimmed(text);
    static constexpr std::string_view shape = "0000-00-00T00:00:00Z";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t index = 0; index < shape.size(); ++index) {
        const bool digit = text[index] >= '0' && text[index] <= '9';
        if (shape[index] == '0' ? !digit : text[index] != shape[index]) return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t index = at; index < at + length; ++index) value = value * 10 + (text[index] - '0');
        return value;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    static constexpr int monthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (day > monthLengths[month - 1] + (month == 2 && isLeapYear(year))) return std::nullopt;
    return dateFromFields(year, month, day, hour, minute, second);
}

// Base64 with white space between the characters; empty content is no bytes.
std::optional<Data> dataFromText(std::string_view text) {
    bool empty = true;
    for (const char character : text) {
        if (isSpace(character)) continue;
        const bool inAlphabet = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
                                (character >= '0' && character <= '9') || character == '+' || character == '/' ||
                                character == '=';
        if (!inAlphabet) return std::nullopt;
        empty = false;
    }
    if (empty) return Data{};
    return dataWithB64(text);
}

template <class Kind>
bool store(Value& slot, std::optional<Kind> value) {
    if (!value) return false;
    slot = Value(std::move(*value));
    return true;
}

class Reader {
public:
    explicit Reader(std::string_view text) : myCursor(text.data()), myEnd(text.data() + text.size()) {}

    std::optional<Value> readDocument() {
        if (startsWith("\xEF\xBB\xBF")) myCursor += 3;
        if (!skipProlog() || !startsWith("<")) return std::nullopt;
        const char* const start = myCursor;
        ++myCursor;
        bool wrapped = false;
        if (tagNamed(readName()) == Tag::Plist) {
            bool empty = false;
            if (!finishStartTag(empty) || empty || !skipMisc()) return std::nullopt;
            wrapped = true;
        } else {
            myCursor = start;  // a bare value at the top
        }
        Value root;
        if (!readTree(root)) return std::nullopt;
        if (wrapped && !(skipMisc() && startsWith("</") && readEndTag("plist"))) return std::nullopt;
        if (!skipMisc() || myCursor != myEnd) return std::nullopt;
        return root;
    }

private:
    // An open array or dictionary; a dictionary also remembers the key read
    // last until its value comes.
    struct Container {
        Array* array;
        Dictionary* dictionary;
        bool hasKey = false;
        std::string key;
    };

    const char* myCursor;
    const char* const myEnd;
    std::vector<Container> myOpen;
    std::string myText;  // content that had to be decoded (entities, CDATA, comments)

    std::size_t left() const { return static_cast<std::size_t>(myEnd - myCursor); }
    bool startsWith(std::string_view prefix) const {
        return left() >= prefix.size() && std::memcmp(myCursor, prefix.data(), prefix.size()) == 0;
    }

    void skipSpace() {
        while (myCursor != myEnd && isSpace(*myCursor)) ++myCursor;
    }

    // Moves past the first terminator at or after the cursor; false when there is none.
    bool skipPast(std::string_view terminator) {
        const std::string_view rest(myCursor, left());
        const std::size_t found = rest.find(terminator);
        if (found == std::string_view::npos) return false;
        myCursor += found + terminator.size();
        return true;
    }

    // At "<!--" or "<?": moves past the comment or processing instruction.
    // The XML declaration's values are quoted, so a quote left open is an error.
    bool skipCommentOrInstruction() {
        if (startsWith("<!--")) return skipPast("-->");
        if (!(startsWith("<?xml") && left() > 5 && isSpace(myCursor[5]))) return skipPast("?>");
        myCursor += 5;
        while (myCursor != myEnd) {
            if (*myCursor == '"' || *myCursor == '\'') {
                if (!skipQuoted()) return false;
            } else if (startsWith("?>")) {
                myCursor += 2;
                return true;
            } else {
                ++myCursor;
            }
        }
        return false;
    }

    // White space, comments and processing instructions, where elements may
    // stand. False only for one that does not end.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (!(startsWith("<?") || startsWith("<!--"))) return true;
            if (!skipCommentOrInstruction()) return false;
        }
    }

    // What may come before the top element, the DOCTYPE included.
    bool skipProlog() {
        for (;;) {
            if (!skipMisc()) return false;
            if (!startsWith("<!DOCTYPE")) return true;
            myCursor += 9;
            if (!skipDoctype()) return false;
        }
    }

    // Past the quoted literal at the cursor.
    bool skipQuoted() {
        const char quote = *myCursor++;
        const void* const end = std::memchr(myCursor, quote, left());
        if (!end) return false;
        myCursor = static_cast<const char*>(end) + 1;
        return true;
    }

    // The DOCTYPE and its internal subset are passed over unread: its
    // declarations define nothing here.
    bool skipDoctype() {
        while (myCursor != myEnd) {
            const char character = *myCursor;
            if (character == '"' || character == '\'') {
                if (!skipQuoted()) return false;
            } else if (character == '[') {
                ++myCursor;
                while (myCursor != myEnd && *myCursor != ']') {
                    if (*myCursor == '"' || *myCursor == '\'') {
                        if (!skipQuoted()) return false;
                    } else if (startsWith("<!--") || startsWith("<?")) {
                        if (!skipCommentOrInstruction()) return false;
                    } else {
                        ++myCursor;
                    }
                }
                if (myCursor == myEnd) return false;
                ++myCursor;
            } else if (character == '>') {
                ++myCursor;
                return true;
            } else {
                ++myCursor;
            }
        }
        return false;
    }

    std::string_view readName() {
        const char* const start = myCursor;
        while (myCursor != myEnd && !isSpace(*myCursor) && *myCursor != '>' && *myCursor != '/' && *myCursor != '<')
            ++myCursor;
        return std::string_view(start, static_cast<std::size_t>(myCursor - start));
    }

    // After a start tag's name: attributes (passed over) up to ">" or "/>".
    bool finishStartTag(bool& empty) {
        if (myCursor != myEnd && *myCursor == '>') {
            ++myCursor;
            empty = false;
            return true;
        }
        if (startsWith("/>")) {
            myCursor += 2;
            empty = true;
            return true;
        }
        if (myCursor == myEnd || !isSpace(*myCursor)) return false;
        while (myCursor != myEnd) {
            const char character = *myCursor;
            if (character == '"' || character == '\'') {
                if (!skipQuoted()) return false;
            } else if (character == '>') {
                empty = myCursor[-1] == '/';
                ++myCursor;
                return true;
            } else if (character == '<') {
                return false;
            } else {
                ++myCursor;
            }
        }
        return false;
    }

    // At "</": the end tag of name.
    bool readEndTag(std::string_view name) {
        myCursor += 2;
        if (!startsWith(name)) return false;
        myCursor += name.size();
        skipSpace();
        if (myCursor == myEnd || *myCursor != '>') return false;
        ++myCursor;
        return true;
    }

    // Whether the end tag of name stands at position (which is at a "<").
    bool isEndTagAt(const char* position, std::string_view name) const {
        const std::size_t room = static_cast<std::size_t>(myEnd - position);
        return room >= name.size() + 3 && position[1] == '/' &&
               std::memcmp(position + 2, name.data(), name.size()) == 0 && position[name.size() + 2] == '>';
    }

    // Appends text with its entity references replaced.
    bool appendDecoded(std::string_view text) {
        for (;;) {
            const std::size_t ampersand = text.find('&');
            myText.append(text.substr(0, ampersand));
            if (ampersand == std::string_view::npos) return true;
            text.remove_prefix(ampersand + 1);
            const std::size_t semicolon = text.find(';');
            if (semicolon == std::string_view::npos) return false;
            const std::string_view name = text.substr(0, semicolon);
            text.remove_prefix(semicolon + 1);
            if (name == "lt") {
                myText += '<';
            } else if (name == "gt") {
                myText += '>';
            } else if (name == "amp") {
                myText += '&';
            } else if (name == "quot") {
                myText += '"';
            } else if (name == "apos") {
                myText += '\'';
            } else if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const std::string_view digits = name.substr(hex ? 2 : 1);
                std::uint32_t codePoint = 0;
                const auto [end, error] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
                if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
                if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                    return false;
                appendUTF8(myText, static_cast<char32_t>(codePoint));
            } else {
                return false;  // nothing else is defined, and nothing is looked up
            }
        }
    }

    // The character content of an element whose start tag has been read, up
    // to and past its end tag. Points into the document when nothing needed
    // decoding, else into myText.
    bool readText(std::string_view name, std::string_view& text) {
        const char* start = myCursor;
        const auto* less = static_cast<const char*>(std::memchr(start, '<', left()));
        if (!less) return false;
        const std::string_view run(start, static_cast<std::size_t>(less - start));
        if (run.find('&') == std::string_view::npos && isEndTagAt(less, name)) {
            text = run;
            myCursor = less + name.size() + 3;
            return true;
        }
        myText.clear();
        for (;;) {
            if (!appendDecoded(std::string_view(start, static_cast<std::size_t>(less - start)))) return false;
            myCursor = less;
            if (startsWith("</")) {
                if (!readEndTag(name)) return false;
                text = myText;
                return true;
            }
            if (startsWith("<![CDATA[")) {
                myCursor += 9;
                const char* const content = myCursor;
                if (!skipPast("]]>")) return false;
                myText.append(content, static_cast<std::size_t>(myCursor - 3 - content));
            } else if (startsWith("<!--") || startsWith("<?")) {
                if (!skipCommentOrInstruction()) return false;
            } else {
                return false;  // an element inside text
            }
            start = myCursor;
            less = static_cast<const char*>(std::memchr(start, '<', left()));
            if (!less) return false;
        }
    }

    // At "<" of a start tag: reads a scalar element whole into slot, or makes
    // slot an empty array or dictionary and opens it.
    bool readElement(Value& slot) {
        ++myCursor;
        const std::string_view name = readName();
        const Tag tag = tagNamed(name);
        bool empty = false;
        if (!finishStartTag(empty)) return false;
        std::string_view text;
        if (!empty && tag != Tag::Array && tag != Tag::Dictionary && !readText(name, text)) return false;
        switch (tag) {
            case Tag::Array:
                slot = Value(Array{});
                if (!empty) myOpen.push_back(Container{slot.array(), nullptr, false, {}});
                return true;
            case Tag::Dictionary:
                slot = Value(Dictionary{});
                if (!empty) myOpen.push_back(Container{nullptr, slot.dictionary(), false, {}});
                return true;
            case Tag::String:
            case Tag::Key:  // a key where a value belongs reads as a string
                slot = Value(text);
                return true;
            case Tag::True:
            case Tag::False:
                if (!trimmed(text).empty()) return false;
                slot = Value(tag == Tag::True);
                return true;
            case Tag::Integer:
                return store(slot, integerFromText(text));
            case Tag::Real:
                return store(slot, realFromText(text));
            case Tag::Date:
                return store(slot, dateFromText(text));
            case Tag::Data:
                return store(slot, dataFromText(text));
            case Tag::Plist:
            case Tag::Unknown:
                return false;
        }
        return false;
    }

    // A dictionary's key element, into its container.
    bool readKey(Container& container) {
        ++myCursor;
        const std::string_view name = readName();
        bool empty = false;
        if (tagNamed(name) != Tag::Key || !finishStartTag(empty)) return false;
        std::string_view text;
        if (!empty && !readText(name, text)) return false;
        container.key.assign(text);
        container.hasKey = true;
        return true;
    }

    // The element at the cursor and everything inside it, into root. Open
    // containers live on myOpen rather than on the call stack.
    bool readTree(Value& root) {
        if (!startsWith("<") || !readElement(root)) return false;
        while (!myOpen.empty()) {
            if (!skipMisc() || myCursor == myEnd || *myCursor != '<') return false;  // text between elements
            Container& container = myOpen.back();
            if (myCursor + 1 != myEnd && myCursor[1] == '/') {
                if (container.hasKey || !readEndTag(container.array ? "array" : "dict")) return false;
                myOpen.pop_back();
                continue;
            }
            if (container.dictionary && !container.hasKey) {
                if (!readKey(container)) return false;
                continue;
            }
            if (myOpen.size() >= static_cast<std::size_t>(maximumNestingDepth)) return false;
            Value* slot;
            if (container.dictionary) {
                slot =
                    &container.dictionary->try_emplace(container.key).first->second;  // the last of a repeated key wins
                container.hasKey = false;
            } else {
                slot = &container.array->emplace_back();
            }
            if (!readElement(*slot)) return false;
        }
        return true;
    }
};

}  // namespace

std::optional<Value> readXMLPropertyList(std::string_view text) {
    // The reader takes the bytes as UTF-8 whatever the declaration says; a document that is not
    // well-formed UTF-8 anywhere is malformed, and its bytes never become strings.
    if (!isValidUTF8(text)) return std::nullopt;
    return Reader(text).readDocument();
}

}  // namespace qv::core::detail
