#pragma once

// Counts the markup of an XML text as its bytes go by, before the parser sees them, and refuses
// a text past the limits: the parser's check for duplicate attributes grows with the square of
// their number on one element, each prefix it meets is looked up through every namespace
// declaration in scope, and a report needs neither millions of elements nor a single text,
// comment or value longer than the parser itself accepts. The scanner only counts; the parser
// still judges whether the text is well formed. Texts in UTF-16 (with a byte order mark, or
// opening with "<?") are counted by code unit; every other text is read as an encoding in which
// markup is ASCII, as UTF-8 is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qv/core/Bytes.h"

namespace qv::preview {

struct MarkupLimits {
    std::size_t maximumAttributesPerElement = 256;  // namespace declarations included
    std::size_t maximumNamespacesInScope = 256;     // declared on an element and its ancestors
    std::size_t maximumDepth = 256;                 // the parser's own limit
    std::size_t maximumElements = 2'000'000;
    // One text run, comment, processing instruction, CDATA section, attribute value or document
    // type declaration: the parser's own limit without its "huge" option.
    std::size_t maximumTokenLength = 10'000'000;
};

class MarkupScanner {
public:
    explicit MarkupScanner(MarkupLimits limits = {}) : myLimits(limits) {}

    // Scans the next piece of the text; false once a limit is passed (nothing more is scanned).
    bool scan(core::ByteView bytes);
    // Which limit was passed, for messages; empty while none was.
    const std::string& refusal() const { return myRefusal; }
    std::size_t elements() const { return myElements; }

private:
    enum class Encoding : std::uint8_t { Undecided, Bytes, UTF16LittleEndian, UTF16BigEndian };

    // The markup of bytes in an ASCII-compatible encoding.
    bool scanBytes(core::ByteView bytes);
    // UTF-16 as bytes that scanBytes reads alike: ASCII code units as themselves, all others as
    // one byte that is no markup.
    bool scanUTF16(core::ByteView bytes);

    enum class State : std::uint8_t {
        Text,
        TagOpen,   // after "<"
        StartTag,  // inside a start tag, outside quotes
        EndTag,    // inside "</...>"
        Bang,      // after "<!"
        BangDash,  // after "<!-"
        Comment,
        ProcessingInstruction,
        CData,
        Quoted,          // a quoted literal; returns to myReturn
        Doctype,         // "<!DOCTYPE" (or another declaration) before its internal subset
        Subset,          // inside "[...]"
        SubsetOpen,      // "<" inside the subset
        SubsetBang,      // "<!" inside the subset
        SubsetBangDash,  // "<!-" inside the subset
        SubsetDeclaration,
        DoctypeTail,  // after the subset's "]", up to ">"
    };

    bool refuse(std::string why);
    // Counts a namespace declaration of the start tag being scanned.
    bool declareNamespace();
    // The start tag ends: a child scope opens unless the tag closed itself.
    void endStartTag();
    // Starts a token state: text, a comment, a quoted value and the like.
    void enter(State state, State returnTo = State::Text);
    bool grow(std::size_t bytes);
    // Handles one byte in every state but the fast paths of scan().
    bool step(std::uint8_t byte);

    MarkupLimits myLimits;
    State myState = State::Text;
    State myReturn = State::Text;
    std::uint8_t myQuote = 0;
    std::uint8_t myRun = 0;  // closing characters seen in a row: '-' of "-->", ']' of "]]>", '?' of "?>"
    std::size_t myTokenLength = 0;
    std::size_t myDoctypeLength = 0;
    std::size_t myAttributes = 0;
    std::size_t myElements = 0;
    // The start tag being scanned: how far an attribute name matches "xmlns" (-1: not at a
    // name), whether the last byte was '/', and its namespace declarations.
    int myNameMatch = -1;
    bool mySlash = false;
    std::size_t myTagNamespaces = 0;
    // Namespace declarations of each open element, and their sum.
    std::vector<std::size_t> myScopes;
    std::size_t myNamespacesInScope = 0;
    std::string myRefusal;
    // The first bytes, held until they tell the encoding.
    Encoding myEncoding = Encoding::Undecided;
    std::vector<std::uint8_t> myStart;
    // UTF-16: a byte left over from the last piece, and the units of this piece as bytes.
    std::optional<std::uint8_t> myOddByte;
    std::vector<std::uint8_t> myUnits;
};

}  // namespace qv::preview
