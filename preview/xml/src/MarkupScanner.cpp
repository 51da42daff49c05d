/*
 * Walks the markup of an XML document, handed over in pieces of any size, and refuses it once a
 * limit on elements, depth, attributes, namespace declarations or length is passed. scan() settles
 * the encoding from the first four bytes, UTF-16 is narrowed to one byte per unit, and scanBytes()
 * skips long runs whole and gives the remaining bytes to step(), a state machine. All progress
 * lives in members, so a tag or value may be split between calls. It counts and does not check
 * that the document is well formed.
 */
#include "xml/MarkupScanner.h"

#include <array>
#include <cstring>
#include <string_view>

namespace qv::preview {
namespace {

bool isQuote(std::uint8_t byte) { return byte == '"' || byte == '\''; }
bool isSpace(std::uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

constexpr std::string_view kNamespacePrefix = "xmlns";

// The bytes a start tag's names are made of, which change nothing while no attribute name is
// being matched: everything but white space, quotes, '=', '/' and '>'.
constexpr std::array<bool, 256> kPlainInTag = [] {
    std::array<bool, 256> plain{};
    plain.fill(true);
    for (const char c : std::string_view(" \t\n\r\"'=/>")) plain[static_cast<std::uint8_t>(c)] = false;
    return plain;
}();

}  // namespace

// Returns false so that callers can refuse and return in one statement. The stored text also makes
// later scan() calls fail at once, which needs it to be non-empty.
bool MarkupScanner::refuse(std::string why) {
    myRefusal = std::move(why);
    return false;
}

// Starts a token with its run and length at zero. Where myState is assigned directly instead, both
// counters carry on.
void MarkupScanner::enter(State state, State returnTo) {
    myState = state;
    myReturn = returnTo;
    myRun = 0;
    myTokenLength = 0;
}

// The length adds up across scan() calls, so a value that arrives in pieces is measured whole. A
// length equal to the limit still passes.
bool MarkupScanner::grow(std::size_t bytes) {
    myTokenLength += bytes;
    if (myTokenLength > myLimits.maximumTokenLength) {
        return refuse("a text, comment or value longer than " + std::to_string(myLimits.maximumTokenLength) + " bytes");
    }
    return true;
}

// Adds this tag's declarations to those of the open elements. With a limit of 4 and 3 in scope,
// the tag's first declaration makes 4 and passes, the second makes 5 and is refused.
bool MarkupScanner::declareNamespace() {
    if (++myTagNamespaces + myNamespacesInScope > myLimits.maximumNamespacesInScope) {
        return refuse("more than " + std::to_string(myLimits.maximumNamespacesInScope) +
                      " namespace declarations in scope");
    }
    return true;
}

void MarkupScanner::endStartTag() {
    enter(State::Text);
    if (mySlash) return;  // an empty element: its declarations end with it
    // Pushed even when zero: myScopes also measures the depth, and an end tag takes one entry off.
    myScopes.push_back(myTagNamespaces);
    myNamespacesInScope += myTagNamespaces;
}

bool MarkupScanner::scan(core::ByteView bytes) {
    if (!myRefusal.empty()) return false;
    if (myEncoding == Encoding::Undecided) {
        // Four bytes tell UTF-16 from the rest, as the parser's own detection does.
        myStart.insert(myStart.end(), bytes.begin(), bytes.end());
        // Too few bytes to decide: they stay in myStart and are scanned together with the next
        // piece.
        if (myStart.size() < 4) return true;
        const std::uint8_t* head = myStart.data();
        if ((head[0] == 0xFF && head[1] == 0xFE) ||
            (head[0] == '<' && head[1] == 0 && head[2] == '?' && head[3] == 0)) {
            myEncoding = Encoding::UTF16LittleEndian;
        } else if ((head[0] == 0xFE && head[1] == 0xFF) ||
                   (head[0] == 0 && head[1] == '<' && head[2] == 0 && head[3] == '?')) {
            myEncoding = Encoding::UTF16BigEndian;
        } else {
            myEncoding = Encoding::Bytes;
        }
        // The encoding is now decided, so the inner call goes straight to scanning and sees the
        // held bytes from the beginning.
        const std::vector<std::uint8_t> start = std::move(myStart);
        return scan(core::ByteView(start.data(), start.size()));
    }
    if (myEncoding == Encoding::Bytes) return scanBytes(bytes);
    return scanUTF16(bytes);
}

// Gives each 16-bit unit one byte, so that one state machine serves all encodings. In
// little-endian order 3C 00 becomes '<', while 3C 01 becomes kOther and is not mistaken for it.
// The length limits therefore count units here, not bytes.
bool MarkupScanner::scanUTF16(core::ByteView bytes) {
    constexpr std::uint8_t kOther = 0x80;  // no markup in any state
    myUnits.clear();
    myUnits.reserve(bytes.size() / 2 + 1);
    const bool littleEndian = myEncoding == Encoding::UTF16LittleEndian;
    const auto unit = [&](std::uint8_t first, std::uint8_t second) {
        const unsigned value = littleEndian ? first | second << 8 : first << 8 | second;
        myUnits.push_back(value < 0x80 ? static_cast<std::uint8_t>(value) : kOther);
    };
    std::size_t offset = 0;
    // A unit split between two calls is joined from the byte held back and the first byte of this
    // piece.
    if (myOddByte && !bytes.empty()) {
        unit(*myOddByte, bytes[0]);
        myOddByte.reset();
        offset = 1;
    }
    for (; offset + 1 < bytes.size(); offset += 2) unit(bytes[offset], bytes[offset + 1]);
    if (offset < bytes.size()) myOddByte = bytes[offset];
    return scanBytes(core::ByteView(myUnits.data(), myUnits.size()));
}

bool MarkupScanner::scanBytes(core::ByteView bytes) {
    const std::uint8_t* position = bytes.data();
    const std::uint8_t* const end = position + bytes.size();
    while (position < end) {
        // The comparison needs Doctype and the states inside it to come last in State. myReturn
        // covers quoted values, comments and processing instructions within the declaration.
        const bool inDoctype = myState >= State::Doctype || myReturn >= State::Doctype;
        // Runs of text and quoted values are most of a report: skip them whole.
        if (myState == State::Text || myState == State::Quoted) {
            const std::uint8_t stop = myState == State::Text ? '<' : myQuote;
            const auto* found = static_cast<const std::uint8_t*>(std::memchr(position, stop, end - position));
            const std::size_t run = static_cast<std::size_t>((found != nullptr ? found : end) - position);
            if (!grow(run)) return false;
            if (inDoctype && (myDoctypeLength += run) > myLimits.maximumTokenLength) break;
            // The run goes on past this piece: the state is left as it is, and the next call
            // continues the search.
            if (found == nullptr) return true;
            position = found + 1;
            if (myState == State::Text) {
                myState = State::TagOpen;
            } else {
                myState = myReturn;
            }
            continue;
        }
        // Held back while a name match is under way, since skipping would pass over the letters of
        // xmlns. None of the skipped bytes is a slash, hence the reset of mySlash.
        if (myState == State::StartTag && myNameMatch < 0 && kPlainInTag[*position]) {
            while (position < end && kPlainInTag[*position]) ++position;
            mySlash = false;
            continue;
        }
        if (inDoctype && ++myDoctypeLength > myLimits.maximumTokenLength) break;
        if (!step(*position++)) return false;
    }
    if (myDoctypeLength > myLimits.maximumTokenLength) {
        return refuse("a document type declaration longer than " + std::to_string(myLimits.maximumTokenLength) +
                      " bytes");
    }
    return true;
}

bool MarkupScanner::step(std::uint8_t byte) {
    switch (myState) {
        case State::Text:
        case State::Quoted:
            break;  // handled in scan()
        case State::TagOpen:
            if (byte == '!') {
                myState = State::Bang;
            } else if (byte == '?') {
                enter(State::ProcessingInstruction);
            } else if (byte == '/') {
                myState = State::EndTag;
            } else {
                if (++myElements > myLimits.maximumElements) {
                    return refuse("more than " + std::to_string(myLimits.maximumElements) + " elements");
                }
                // The new element is not in myScopes yet. With a limit of 3, an element inside
                // three open ones is refused, even an empty one.
                if (myScopes.size() >= myLimits.maximumDepth) {
                    return refuse("elements nested more than " + std::to_string(myLimits.maximumDepth) + " deep");
                }
                myAttributes = 0;
                myTagNamespaces = 0;
                // No match is open at first, so the element's own name is not taken for a
                // declaration.
                myNameMatch = -1;
                mySlash = false;
                myState = State::StartTag;
                // This byte already belongs to the tag, so it goes through the new state as well.
                return step(byte);
            }
            break;
        case State::StartTag:
            if (isQuote(byte)) {
                myQuote = byte;
                enter(State::Quoted, State::StartTag);
                myNameMatch = -1;
            } else if (byte == '=') {
                // Each attribute brings one '=' outside quotes; those inside a value are passed
                // over in the Quoted state.
                if (++myAttributes > myLimits.maximumAttributesPerElement) {
                    return refuse("more than " + std::to_string(myLimits.maximumAttributesPerElement) +
                                  " attributes on one element");
                }
                myNameMatch = -1;
            } else if (byte == '>') {
                endStartTag();
            } else if (isSpace(byte)) {
                myNameMatch = 0;  // an attribute name may follow
            } else if (myNameMatch >= 0 && byte == kNamespacePrefix[myNameMatch]) {
                // Counted at the fifth letter, which takes in both xmlns and xmlns:p. The match is
                // then closed, so the rest of the name can be skipped.
                if (++myNameMatch == static_cast<int>(kNamespacePrefix.size())) {
                    myNameMatch = -1;
                    if (!declareNamespace()) return false;
                }
            } else {
                myNameMatch = -1;
            }
            // Set after the branches, so that endStartTag() above still sees whether the byte
            // before '>' was a slash.
            mySlash = byte == '/';
            break;
        case State::EndTag:
            if (byte == '>') {
                enter(State::Text);
                // An end tag with no element open leaves the counts alone.
                if (!myScopes.empty()) {
                    myNamespacesInScope -= myScopes.back();
                    myScopes.pop_back();
                }
            }
            break;

        case State::Bang:
        case State::SubsetBang:
            if (byte == '-') {
                myState = myState == State::Bang ? State::BangDash : State::SubsetBangDash;
            } else if (byte == '[' && myState == State::Bang) {
                enter(State::CData);
            } else {
                myState = myState == State::Bang ? State::Doctype : State::SubsetDeclaration;
                if (myState == State::Doctype) myDoctypeLength = 3;  // "<!" and this byte
                return step(byte);
            }
            break;
        case State::BangDash:
        case State::SubsetBangDash:
            if (byte == '-') {
                // enter() zeroes the run, so the two opening dashes do not count towards the
                // closing ones.
                enter(State::Comment, myState == State::BangDash ? State::Text : State::Subset);
            } else {
                myState = myState == State::BangDash ? State::Doctype : State::SubsetDeclaration;
                return step(byte);
            }
            break;
        case State::Comment:
        case State::CData:
            if (byte == '>' && myRun >= 2) {
                enter(myReturn, myReturn);
                break;
            }
            // The run stops at 2, which is all the test above asks for: "]]]>" gives 1, 2, 2 and
            // then ends the section. Any other byte sets it back to 0.
            myRun = byte == (myState == State::Comment ? '-' : ']') ? myRun + (myRun < 2) : 0;
            return grow(1);
        case State::ProcessingInstruction:
            if (byte == '>' && myRun != 0) {
                enter(myReturn, myReturn);
                break;
            }
            // The run only tells whether the last byte was '?'. It starts at 0, so the opening '?'
            // cannot also close the instruction.
            myRun = byte == '?';
            return grow(1);
        case State::Doctype:
        case State::Subset:
        case State::SubsetDeclaration:
            // A '>' or ']' inside quotes must not end the declaration or the subset, so quoted
            // text is passed over and the scan returns to the state it left.
            if (isQuote(byte)) {
                myQuote = byte;
                enter(State::Quoted, myState);
            } else if (myState == State::Doctype && byte == '[') {
                myState = State::Subset;
            } else if (myState == State::Doctype && byte == '>') {
                enter(State::Text);
            } else if (myState == State::Subset && byte == '<') {
                myState = State::SubsetOpen;
            } else if (myState == State::Subset && byte == ']') {
                myState = State::DoctypeTail;
            } else if (myState == State::SubsetDeclaration && byte == '>') {
                myState = State::Subset;
            }
            break;
        case State::SubsetOpen:
            if (byte == '!') {
                myState = State::SubsetBang;
            } else if (byte == '?') {
                enter(State::ProcessingInstruction, State::Subset);
            } else {
                myState = State::SubsetDeclaration;
                return step(byte);
            }
            break;
        // The subset is closed; whatever stands before the final '>' is ignored here but still
        // counts towards the declaration's length.
        case State::DoctypeTail:
            if (byte == '>') enter(State::Text);
            break;
    }
    return true;
}

}  // namespace qv::preview
