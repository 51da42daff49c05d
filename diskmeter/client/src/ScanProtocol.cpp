/*
 * Cuts a byte stream into lines ending in "$\n" and hands each one it recognises to the callback
 * as a ScanLine. feed() buffers and splits, parse() classifies; lines that fit no form are only
 * counted.
 */
#include "ScanProtocol.h"

#include <charconv>

namespace qv::scanreader {
namespace {

bool parseNumber(std::string_view text, std::uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12x" stops early, a minus sign is refused, and a value
    // beyond 64 bits gives an error.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

void ScanProtocolReader::feed(std::string_view bytes) {
    myPending.append(bytes);
    std::size_t begin = 0;
    for (std::size_t end; (end = myPending.find("$\n", begin)) != std::string::npos; begin = end + 2) {
        parse(std::string_view(myPending).substr(begin, end - begin));
    }
    // The unfinished tail stays for the next call, so a "$" and its "\n" may arrive in different
    // pieces. The callback has run by now, inside the loop, and must not call feed() on this
    // reader.
    myPending.erase(0, begin);
}

void ScanProtocolReader::parse(std::string_view line) {
    if (!line.starts_with('^')) {
        ++mySkipped;
        return;
    }
    std::string_view body = line.substr(1);
    ScanLine scanLine;
    if (body == "start") {
        scanLine.kind = ScanLine::Kind::Start;
    } else if (body == "cancel") {
        scanLine.kind = ScanLine::Kind::Cancel;
    } else if (body.starts_with('-') && parseNumber(body.substr(1), scanLine.number)) {
        scanLine.kind = ScanLine::Kind::Progress;
    } else if (std::size_t tab = body.find('\t');
               tab != std::string_view::npos && parseNumber(body.substr(0, tab), scanLine.number)) {
        scanLine.kind = ScanLine::Kind::Directory;
        scanLine.path = body.substr(tab + 1);
    } else {
        ++mySkipped;
        return;
    }
    myOnLine(scanLine);
}

}  // namespace qv::scanreader
