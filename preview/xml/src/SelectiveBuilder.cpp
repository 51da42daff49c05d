#include "SelectiveBuilder.h"

#include <libxml/SAX2.h>
#include <libxml/xpath.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "PreviewSelection.h"
#include "ReportNamespaces.h"

namespace qv::preview {

namespace {

using selection::kFolderLimit;
using selection::kListLimit;
using selection::kVolumeLimit;

// What an open element is to the rules.
enum class Kind { Kept, Report, Problems, Hardware, Software, Applications, Storage, Volume, Folder };

struct Frame {
    Kind kind = Kind::Kept;
    xmlNodePtr node = nullptr;
    // A list container that carries counts of its own in the selection namespace is kept whole,
    // so that what the stylesheet adds up is the same both ways.
    bool carriesCounts = false;
    // Entries left out but counted, by the name of the count attribute the element gets.
    std::vector<std::pair<const char*, long>> leftOut;
    // Entries seen so far, by list (the meaning depends on the kind).
    int counts[5] = {0, 0, 0, 0, 0};
    // For a volume: its largest folders so far, in document order.
    std::vector<std::pair<double, xmlNodePtr>> folders;  // size and element, in document order
};

bool named(const xmlChar* uri, const xmlChar* localName, const char* namespaceURI, const char* name) {
    return uri != nullptr && std::strcmp(reinterpret_cast<const char*>(uri), namespaceURI) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(localName), name) == 0;
}
bool gd(const xmlChar* uri, const xmlChar* name, const char* local) {
    return named(uri, name, report_vocabulary::kGdNamespace, local);
}
bool clearspace(const xmlChar* uri, const xmlChar* name, const char* local) {
    return named(uri, name, report_vocabulary::kClearspaceNamespace, local);
}

// An attribute without a namespace, from libxml2's five-pointer records; null when absent.
const xmlChar** attribute(int count, const xmlChar** attributes, const char* name) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** record = attributes + 5 * i;
        if (record[2] == nullptr && std::strcmp(reinterpret_cast<const char*>(record[0]), name) == 0) return record;
    }
    return nullptr;
}
std::string value(const xmlChar** record) {
    return std::string(reinterpret_cast<const char*>(record[3]), record[4] - record[3]);
}

using Folders = std::vector<std::pair<double, xmlNodePtr>>;

// The folder the stylesheet's sort puts last: the smallest, the later of equal ones.
Folders::iterator smallestFolder(Folders& folders) {
    auto last = folders.begin();
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        if (it->first <= last->first) last = it;
    }
    return last;
}

bool whiteSpace(const xmlChar* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') return false;
    }
    return true;
}

}  // namespace

struct SelectionState {
    xmlSAXHandler own{};  // libxml2's tree builder, called for what is kept
    std::vector<Frame> open;
    int skipping = 0;      // depth inside an element left out, 0 when building
    bool off = false;      // the rules do not apply to this document
    bool anythingLeftOut = false;
    int problems[3] = {0, 0, 0};  // critical, warning, others: across the report's gd:problems

    static SelectionState& of(void* context) {
        return *static_cast<SelectionState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    bool building() const { return skipping == 0; }
    Kind parent() const { return open.empty() ? Kind::Kept : open.back().kind; }
};

namespace {

enum class Verdict { Keep, Count, Folder, Leave };

// Counts an entry left out on its container, unless the container is kept whole.
Verdict counted(Frame& container, const char* countName) {
    if (container.carriesCounts) return Verdict::Keep;
    for (auto& [name, count] : container.leftOut) {
        if (std::strcmp(name, countName) == 0) return ++count, Verdict::Count;
    }
    container.leftOut.emplace_back(countName, 1);
    return Verdict::Count;
}

// The counts of what was left out, as attributes in the selection namespace (under a prefix the
// element does not use yet).
void writeCounts(xmlNodePtr element, const Frame& frame) {
    xmlNsPtr space = nullptr;
    for (int attempt = 0; space == nullptr && attempt < 16; ++attempt) {
        const std::string prefix = "qvsel" + (attempt ? std::to_string(attempt) : std::string());
        space = xmlNewNs(element, BAD_CAST report_vocabulary::kSelectionNamespace, BAD_CAST prefix.c_str());
    }
    if (space == nullptr) return;
    for (const auto& [name, count] : frame.leftOut) {
        xmlNewNsProp(element, space, BAD_CAST name, BAD_CAST std::to_string(count).c_str());
    }
}

bool carriesCounts(int count, const xmlChar** attributes) {
    for (int i = 0; i < count; ++i) {
        const xmlChar* uri = attributes[5 * i + 2];
        if (uri != nullptr && std::strcmp(reinterpret_cast<const char*>(uri), report_vocabulary::kSelectionNamespace) == 0) {
            return true;
        }
    }
    return false;
}

void startElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
                  const xmlChar** namespaces, int attributeCount, int defaulted, const xmlChar** attributes) {
    auto& state = SelectionState::of(context);
    if (!state.building()) {
        ++state.skipping;
        return;
    }
    if (state.off) {
        state.own.startElementNs(context, name, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                                 attributes);
        return;
    }
    Kind kind = Kind::Kept;
    Verdict verdict = Verdict::Keep;
    double folderSize = NAN;
    Frame* parent = state.open.empty() ? nullptr : &state.open.back();
    const auto within = [&](int& count, int limit) { return count++ < limit; };
    switch (state.parent()) {
        case Kind::Report:
            if (gd(uri, name, "problems")) kind = Kind::Problems;
            if (gd(uri, name, "hardware")) kind = Kind::Hardware;
            if (gd(uri, name, "software")) kind = Kind::Software;
            if (clearspace(uri, name, "storage")) kind = Kind::Storage;
            break;
        case Kind::Problems:
            if (gd(uri, name, "problem")) {
                const xmlChar** severity = attribute(attributeCount, attributes, "severity");
                const std::string level = severity ? value(severity) : std::string();
                const int which = level == "critical" ? 0 : level == "warning" ? 1 : 2;
                const char* countNames[] = {"critical", "warning", "other"};
                if (!within(state.problems[which], kListLimit)) verdict = counted(*parent, countNames[which]);
            }
            break;
        case Kind::Hardware: {
            const char* lists[] = {"processor", "graphics", "battery", "temperature"};
            for (int i = 0; i < 4; ++i) {
                if (gd(uri, name, lists[i]) && !within(parent->counts[i], kListLimit)) {
                    verdict = i == 3 ? counted(*parent, "temperature") : Verdict::Leave;
                }
            }
            if (gd(uri, name, "memory")) {
                const bool sized = attribute(attributeCount, attributes, "total-bytes") != nullptr;
                if (!sized || !within(parent->counts[4], kListLimit)) verdict = Verdict::Leave;
            }
            break;
        }
        case Kind::Software:
            if (gd(uri, name, "system") && !within(parent->counts[0], kListLimit)) verdict = Verdict::Leave;
            if (gd(uri, name, "uptime")) {
                const bool timed = attribute(attributeCount, attributes, "seconds") != nullptr;
                if (!timed || !within(parent->counts[1], kListLimit)) verdict = Verdict::Leave;
            }
            if (gd(uri, name, "applications")) kind = Kind::Applications;
            break;
        case Kind::Applications:
            // Counted across all of the software section's gd:applications.
            if (gd(uri, name, "application") && !within(state.open[state.open.size() - 2].counts[2], kListLimit)) {
                verdict = counted(*parent, "application");
            }
            break;
        case Kind::Storage:
            if (clearspace(uri, name, "volume")) {
                kind = Kind::Volume;
                if (!within(parent->counts[0], kVolumeLimit)) verdict = counted(*parent, "volume");
            }
            break;
        case Kind::Volume:
            if (clearspace(uri, name, "scan") && !within(parent->counts[0], kListLimit)) verdict = Verdict::Leave;
            if (clearspace(uri, name, "folder")) {
                const xmlChar** blocks = attribute(attributeCount, attributes, "blocks");
                // The stylesheet's number(@blocks), by the same conversion.
                folderSize = blocks ? xmlXPathCastStringToNumber(BAD_CAST value(blocks).c_str()) : NAN;
                auto& kept = parent->folders;
                if (std::isnan(folderSize)) {
                    verdict = Verdict::Leave;
                } else if (static_cast<int>(kept.size()) >= kFolderLimit && !(folderSize > smallestFolder(kept)->first)) {
                    verdict = Verdict::Leave;
                } else {
                    verdict = Verdict::Folder;  // built with its attributes, without its content
                }
            }
            break;
        case Kind::Folder:  // kept folders are empty
            verdict = Verdict::Leave;
            break;
        case Kind::Kept:
            break;
    }
    if (state.open.empty()) {
        // Only reports are cut; anything else is built whole.
        if (!gd(uri, name, "report")) {
            state.off = true;
            state.own.startElementNs(context, name, prefix, uri, namespaceCount, namespaces, attributeCount,
                                     defaulted, attributes);
            return;
        }
        kind = Kind::Report;
    }
    if (verdict == Verdict::Leave || verdict == Verdict::Count) {
        state.anythingLeftOut = true;
        state.skipping = 1;
        return;
    }
    const bool folder = verdict == Verdict::Folder;
    state.own.startElementNs(context, name, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                             attributes);
    if (folder) {
        auto& kept = parent->folders;
        const xmlNodePtr node = static_cast<xmlParserCtxtPtr>(context)->node;
        kept.emplace_back(folderSize, node);
        if (static_cast<int>(kept.size()) > kFolderLimit) {
            // Let in only when larger than the smallest, so the one leaving is an earlier folder.
            const auto last = smallestFolder(kept);
            xmlUnlinkNode(last->second);
            xmlFreeNode(last->second);
            kept.erase(last);
            state.anythingLeftOut = true;
        }
    }
    Frame frame;
    frame.kind = folder ? Kind::Folder : kind;
    frame.node = static_cast<xmlParserCtxtPtr>(context)->node;
    frame.carriesCounts = carriesCounts(attributeCount, attributes);
    state.open.push_back(std::move(frame));
}

void endElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri) {
    auto& state = SelectionState::of(context);
    if (!state.building()) {
        --state.skipping;
        return;
    }
    if (!state.off) {
        if (!state.open.back().leftOut.empty()) writeCounts(state.open.back().node, state.open.back());
        state.open.pop_back();
    }
    state.own.endElementNs(context, name, prefix, uri);
}

// Content is built only where the element holding it is built, and not inside stand-ins; white
// space directly inside the lists' containers is left out.
bool keepsContent(const SelectionState& state, const xmlChar* text, int length) {
    if (!state.building()) return false;
    if (state.off) return true;
    switch (state.parent()) {
        case Kind::Folder:
            return false;
        case Kind::Problems:
        case Kind::Hardware:
        case Kind::Software:
        case Kind::Applications:
        case Kind::Storage:
        case Kind::Volume:
            return text == nullptr || !whiteSpace(text, length);
        default:
            return true;
    }
}

void characters(void* context, const xmlChar* text, int length) {
    auto& state = SelectionState::of(context);
    if (keepsContent(state, text, length)) state.own.characters(context, text, length);
}
void ignorableWhitespace(void* context, const xmlChar* text, int length) {
    auto& state = SelectionState::of(context);
    if (keepsContent(state, text, length)) state.own.ignorableWhitespace(context, text, length);
}
void cdataBlock(void* context, const xmlChar* text, int length) {
    auto& state = SelectionState::of(context);
    if (keepsContent(state, text, length)) state.own.cdataBlock(context, text, length);
}
void comment(void* context, const xmlChar* text) {
    auto& state = SelectionState::of(context);
    if (keepsContent(state, nullptr, 0)) state.own.comment(context, text);
}
void processingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
    auto& state = SelectionState::of(context);
    if (keepsContent(state, nullptr, 0)) state.own.processingInstruction(context, target, data);
}
void reference(void* context, const xmlChar* name) {
    auto& state = SelectionState::of(context);
    if (keepsContent(state, nullptr, 0)) state.own.reference(context, name);
}
// A document that declares entities is built whole: what its references expand to is judged on
// the whole tree, as for every other document.
void entityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                xmlChar* content) {
    auto& state = SelectionState::of(context);
    if (state.open.empty()) state.off = true;
    state.own.entityDecl(context, name, type, publicId, systemId, content);
}

}  // namespace

SelectiveBuilder::SelectiveBuilder(xmlParserCtxtPtr context) : myState(std::make_unique<SelectionState>()) {
    myState->own = *context->sax;
    context->_private = myState.get();
    xmlSAXHandler* sax = context->sax;
    sax->startElementNs = startElement;
    sax->endElementNs = endElement;
    sax->characters = characters;
    sax->ignorableWhitespace = ignorableWhitespace;
    sax->cdataBlock = cdataBlock;
    sax->comment = comment;
    sax->processingInstruction = processingInstruction;
    sax->reference = reference;
    sax->entityDecl = entityDecl;
}

SelectiveBuilder::~SelectiveBuilder() = default;

bool SelectiveBuilder::selected() const { return myState->anythingLeftOut; }

}  // namespace qv::preview
