#pragma once

// The preview's parse keeps of a report only what the stylesheet can show (PreviewSelection.h):
// SAX handlers in front of libxml2's own tree builder leave out, or build as empty stand-ins,
// the entries past the lists' limits, so the tree stays small however long the lists are.

#include <memory>

#include <libxml/parser.h>

namespace qv::preview {

struct SelectionState;

class SelectiveBuilder {
public:
    // Puts the handlers in front of context's tree builder; they keep their state here.
    explicit SelectiveBuilder(xmlParserCtxtPtr context);
    ~SelectiveBuilder();
    SelectiveBuilder(const SelectiveBuilder&) = delete;
    SelectiveBuilder& operator=(const SelectiveBuilder&) = delete;

    // Whether anything was left out (false for documents the rules do not apply to).
    bool selected() const;

private:
    std::unique_ptr<SelectionState> myState;
};

}  // namespace qv::preview
