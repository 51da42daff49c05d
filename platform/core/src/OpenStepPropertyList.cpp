/*
 * Reads the text form of property lists with a recursive-descent parser that makes one pass over
 * the input. A document is one value, or bare key and value pairs without the enclosing braces.
 * The parse methods share a single read position and report malformed input by returning none,
 * which their callers pass straight up, so no partial result gets out. Containers call back into
 * parseValue with a growing depth, which bounds the recursion. Plain and quoted words become
 * strings, while numbers, booleans and dates need the typed form in angle brackets.
 */
#include "OpenStepPropertyList.h"

#include <charconv>
#include <cstdio>

#include "TextUtilities.h"
#include "qv/core/NestingLimit.h"

namespace qv::core::detail {
namespace {

// "2001-01-01 00:00:00 +0000", the form dates are written in.
std::optional<Date> parseDateText(std::string_view text) {
    int year, month, day, hour, minute, second;
    char sign;
    int zone;
    // sscanf needs text ending in a NUL, which a view does not promise.
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%4d", &year, &month, &day, &hour, &minute, &second, &sign,
                    &zone) != 8 ||
        (sign != '+' && sign != '-')) {
        return std::nullopt;
    }
    // The zone is read as one number of hours and minutes: +0530 gives 530, so 5 * 3600 + 30 * 60
    // = 19800 seconds, negated for a minus sign.
    const long offset = (zone / 100 * 3600 + zone % 100 * 60) * (sign == '-' ? -1 : 1);
    return dateFromFields(year, month, day, hour, minute, second, offset);
}

// Keeps only a view, so the text must outlive the parser. One instance parses one document, since
// the position is not reset.
class Parser {
public:
    explicit Parser(std::string_view text) : myText(text) {}

    std::optional<Value> parseDocument() {
        skipSpace();
        if (atEnd()) return std::nullopt;
        // Kept so that the first word can be read again as a key if the document turns out to have
        // no braces.
        const std::size_t start = myPosition;
        auto value = parseValue(0);
        if (!value) return std::nullopt;
        skipSpace();
        if (atEnd()) return value;
        // A top level of "key = value;" pairs without braces.
        if (value->isString() && peek() == '=') {
            myPosition = start;
            return parseEntries(0, /*closing=*/'\0');
        }
        return std::nullopt;
    }

private:
    bool atEnd() const { return myPosition >= myText.size(); }
    // Gives NUL at the end, so callers can compare without a bounds test. A NUL byte in the text
    // looks the same, so only atEnd proves the end.
    char peek() const { return atEnd() ? '\0' : myText[myPosition]; }

    void skipSpace() {
        while (!atEnd()) {
            const char character = myText[myPosition];
            if (character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f' ||
                character == '\v') {
                ++myPosition;
            } else if (myText.substr(myPosition, 2) == "//") {
                const std::size_t end = myText.find('\n', myPosition);
                // An unclosed comment of either kind runs to the end of the text and is not an
                // error in itself.
                myPosition = end == std::string_view::npos ? myText.size() : end + 1;
            } else if (myText.substr(myPosition, 2) == "/*") {
                const std::size_t end = myText.find("*/", myPosition + 2);
                myPosition = end == std::string_view::npos ? myText.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // Steps past the character only when it matches, though the space before it is consumed either
    // way.
    bool expect(char character) {
        skipSpace();
        if (peek() != character) return false;
        ++myPosition;
        return true;
    }

    std::optional<Value> parseValue(int depth) {
        // The depth is the number of containers around this value. It is tested before anything is
        // read, so deeply nested input fails here and cannot exhaust the stack.
        if (depth >= maximumNestingDepth) return std::nullopt;
        skipSpace();
        switch (peek()) {
            case '{':
                ++myPosition;
                return parseEntries(depth + 1, '}');
            case '(':
                ++myPosition;
                return parseArray(depth + 1);
            case '<':
                ++myPosition;
                // After the opening bracket, an asterisk marks a typed value and anything else is
                // read as hex data.
                return peek() == '*' ? parseTyped() : parseData();
            case '"':
            case '\'':
                return parseQuoted();
            default:
                return parseBare();
        }
    }

    // Dictionary entries up to closing ('\0' for the end of the text).
    std::optional<Value> parseEntries(int depth, char closing) {
        Dictionary entries;
        for (;;) {
            skipSpace();
            // At the top level the end of the text closes the entries. Inside braces, running out
            // of text fails further down, because an empty key is refused.
            if (closing == '\0' ? atEnd() : peek() == closing) {
                if (closing != '\0') ++myPosition;
                return Value(std::move(entries));
            }
            auto key = peek() == '"' || peek() == '\'' ? parseQuoted() : parseBare();
            if (!key || !key->isString()) return std::nullopt;
            if (!expect('=')) return std::nullopt;
            auto value = parseValue(depth);
            // The semicolon is required after the last entry too, so {a = 1} is refused and {a =
            // 1;} is accepted.
            if (!value || !expect(';')) return std::nullopt;
            // A repeated key keeps its last value: {a = 1; a = 2;} gives a the value 2.
            entries.insert_or_assign(std::move(*key->string()), std::move(*value));
        }
    }

    std::optional<Value> parseArray(int depth) {
        Array items;
        skipSpace();
        // The empty array is handled before the loop because the loop demands an item first. For
        // the same reason "(,)" is refused.
        if (peek() == ')') {
            ++myPosition;
            return Value(std::move(items));
        }
        for (;;) {
            auto item = parseValue(depth);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
            skipSpace();
            if (peek() == ',') {
                ++myPosition;
                skipSpace();
                if (peek() == ')') {  // a trailing comma is allowed
                    ++myPosition;
                    return Value(std::move(items));
                }
            } else if (peek() == ')') {
                ++myPosition;
                return Value(std::move(items));
            } else {
                return std::nullopt;
            }
        }
    }

    std::optional<Value> parseData() {
        Data bytes;
        // Holds the first digit of a pair until the second arrives, and -1 when none is waiting.
        int high = -1;
        for (;;) {
            // Space may fall anywhere between digits, so <0f bd> and <0fbd> give the same two
            // bytes. <> gives empty data.
            skipSpace();
            if (atEnd()) return std::nullopt;
            const char character = myText[myPosition++];
            if (character == '>') break;
            const int digit = hexDigitValue(character);
            if (digit < 0) return std::nullopt;
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
                high = -1;
            }
        }
        if (high >= 0) return std::nullopt;  // an odd number of digits
        return Value(std::move(bytes));
    }

    // <*I12>, <*R1.5>, <*BY>/<*BN>, <*D2001-01-01 00:00:00 +0000>
    std::optional<Value> parseTyped() {
        ++myPosition;  // '*'
        const std::size_t end = myText.find('>', myPosition);
        // An empty body, as in <*>, has no type letter to read.
        if (end == std::string_view::npos || end == myPosition) return std::nullopt;
        const char type = myText[myPosition];
        // For <*I12> the type is 'I' and the body is "12".
        const std::string_view body = myText.substr(myPosition + 1, end - myPosition - 1);
        myPosition = end + 1;
        switch (type) {
            case 'I': {
                std::int64_t number = 0;
                const auto result = std::from_chars(body.data(), body.data() + body.size(), number);
                // The number must fill the whole body: "12x" stops early and is refused, as are an
                // empty body and a number out of range.
                if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
                return Value(number);
            }
            case 'R': {
                double number = 0;
                const auto result = std::from_chars(body.data(), body.data() + body.size(), number);
                if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
                return Value(number);
            }
            case 'B':
                if (body == "Y") return Value(true);
                if (body == "N") return Value(false);
                return std::nullopt;
            case 'D':
                if (auto date = parseDateText(body)) return Value(*date);
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    // Reads the longest run of bare characters and leaves it as text, so 12 is the string "12".
    // The slash is a bare character, so a comment mark directly after a word, as in a//b, belongs
    // to the word.
    std::optional<Value> parseBare() {
        const std::size_t start = myPosition;
        while (!atEnd() && isBarePropertyListCharacter(myText[myPosition])) ++myPosition;
        // Refusing an empty run stops stray punctuation and the end of the text from passing as an
        // empty string.
        if (myPosition == start) return std::nullopt;
        return Value(myText.substr(start, myPosition - start));
    }

    std::optional<Value> parseQuoted() {
        // Whichever quote opens the string must close it, so the other kind can stand inside
        // unescaped.
        const char quote = myText[myPosition++];
        std::string text;
        while (!atEnd()) {
            const char character = myText[myPosition++];
            if (character == quote) {
                // Bytes are copied one at a time, so their validity can only be judged once the
                // string is complete.
                if (!isValidUTF8(text)) return std::nullopt;  // the text is read as UTF-8
                return Value(std::move(text));
            }
            if (character != '\\') {
                text += character;
                continue;
            }
            // appendEscape reads the next character without a test of its own, so one must exist.
            if (atEnd()) return std::nullopt;
            if (!appendEscape(text)) return std::nullopt;
        }
        return std::nullopt;  // no closing quote
    }

    bool appendEscape(std::string& text) {
        const char escaped = myText[myPosition++];
        switch (escaped) {
            case 'a':
                text += '\a';
                return true;
            case 'b':
                text += '\b';
                return true;
            case 'f':
                text += '\f';
                return true;
            case 'n':
                text += '\n';
                return true;
            case 'r':
                text += '\r';
                return true;
            case 't':
                text += '\t';
                return true;
            case 'v':
                text += '\v';
                return true;
            case 'U':
            case 'u': {
                auto codePoint = readHexUnit();
                if (!codePoint) return false;
                // A UTF-16 surrogate pair is written as two escapes.
                if (*codePoint >= 0xD800 && *codePoint < 0xDC00 && myText.substr(myPosition, 2) == "\\U") {
                    const std::size_t save = myPosition;
                    myPosition += 2;
                    const auto low = readHexUnit();
                    if (low && *low >= 0xDC00 && *low < 0xE000) {
                        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        codePoint = 0x10000 + ((*codePoint - 0xD800) << 10) + (*low - 0xDC00);
                    } else {
                        // The second escape is no low half, so it is left to be read on its own.
                        // The unpaired half then becomes U+FFFD in appendUTF8.
                        myPosition = save;
                    }
                }
                appendUTF8(text, *codePoint);
                return true;
            }
            default:
                if (escaped >= '0' && escaped <= '7') {
                    unsigned code = static_cast<unsigned>(escaped - '0');
                    // Takes at most three octal digits: \101 goes 1, 8, 65 and gives "A".
                    for (int digits = 1; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits) {
                        code = code << 3 | static_cast<unsigned>(myText[myPosition++] - '0');
                    }
                    // The low eight bits are a code point, not a raw byte, so \351 gives U+00E9,
                    // stored as two bytes.
                    appendUTF8(text, static_cast<char32_t>(code & 0xFF));
                    return true;
                }
                text += escaped;  // \" \' \\ and anything else stand for themselves
                return true;
        }
    }

    // Up to four hex digits after \U.
    std::optional<char32_t> readHexUnit() {
        char32_t codePoint = 0;
        int digits = 0;
        // Stopping after four digits keeps following text apart: in \U00e9ab the "ab" is ordinary
        // text.
        for (; digits < 4 && !atEnd() && hexDigitValue(peek()) >= 0; ++digits) {
            codePoint = codePoint << 4 | static_cast<char32_t>(hexDigitValue(myText[myPosition++]));
        }
        if (digits == 0) return std::nullopt;
        return codePoint;
    }

    std::string_view myText;
    // The next character to read. It moves forward except where parseDocument or appendEscape puts
    // back a saved position.
    std::size_t myPosition = 0;
};

}  // namespace

std::optional<Value> parseOpenStepPropertyList(std::string_view text) { return Parser(text).parseDocument(); }

}  // namespace qv::core::detail
