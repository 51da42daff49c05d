/*
 * Converts bytes to base64 text broken into lines of 64 characters, and such text back to bytes.
 * Both directions work on 24-bit groups, three bytes against four symbols, and share one alphabet,
 * from which the decode table is built at compile time. Decoding skips characters outside the
 * alphabet, line breaks among them, but is strict about where padding stands and how much of it
 * there is.
 */
#include "qv/core/Base64.h"

#include <array>

namespace qv::core {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 64;
constexpr std::int8_t kNotInAlphabet = -1;
constexpr std::int8_t kPadding = -2;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    table['='] = kPadding;
    return table;
}
constexpr std::array<std::int8_t, 256> kDecodeTable = makeDecodeTable();

}  // namespace

std::string b64(ByteView data) {
    // Each started group of three bytes takes four characters: 100 bytes give 102 / 3 * 4 = 136,
    // plus room for 136 / 64 = 2 line breaks.
    const std::size_t encodedLength = (data.size() + 2) / 3 * 4;
    std::string text;
    text.reserve(encodedLength + encodedLength / kLineLength);
    std::size_t column = 0;
    auto put = [&](char c) {
        // The break goes in only when another character follows, so the text never ends in a
        // newline.
        if (column == kLineLength) {
            text.push_back('\n');
            column = 0;
        }
        text.push_back(c);
        ++column;
    };
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t group = std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8 | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) put(kAlphabet[(group >> shift) & 0x3F]);
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        const std::uint32_t group = std::uint32_t{data[i]} << 16 | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0);
        put(kAlphabet[(group >> 18) & 0x3F]);
        put(kAlphabet[(group >> 12) & 0x3F]);
        put(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        put('=');
    }
    return text;
}

std::optional<Data> dataWithB64(std::string_view text) {
    Data bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int symbols = 0;  // alphabet characters in the current quad
    int padding = 0;  // '=' seen; only more padding and ignored characters may follow
    for (const char c : text) {
        const std::int8_t code = kDecodeTable[static_cast<unsigned char>(c)];
        if (code == kNotInAlphabet) continue;
        if (code == kPadding) {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;
        group = group << 6 | static_cast<std::uint32_t>(code);
        if (++symbols == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            symbols = 0;
        }
    }
    // A final quad may hold 2 or 3 symbols, and then exactly as much padding as it lacks.
    if (symbols == 1 || (symbols == 0 && padding != 0) || (symbols > 0 && symbols + padding != 4)) {
        return std::nullopt;
    }
    // Two symbols carry 12 bits, of which the top 8 are the byte: "TQ==" gives 19 << 6 | 16 =
    // 1232, and 1232 >> 4 = 77, the letter M.
    if (symbols == 2) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (symbols == 3) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    // Empty input, or input of ignored characters only, gives none rather than empty data.
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace qv::core
