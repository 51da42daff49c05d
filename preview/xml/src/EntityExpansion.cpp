#include "EntityExpansion.h"

#include <unordered_map>
#include <vector>

#include <libxml/entities.h>

namespace qv::preview {
namespace {

// The parser refuses entities that refer to themselves and deep nesting; this is the guard for
// anything it let through.
constexpr int kMaximumNesting = 64;

class ExpansionCounter {
public:
    ExpansionCounter(xmlDocPtr document, std::size_t limit) : myDocument(document), myLimit(limit) {}

    // The text below node and its following siblings, entity references expanded.
    std::size_t listSize(xmlNodePtr node, int depth) {
        std::size_t total = 0;
        for (; node != nullptr && total <= myLimit; node = node->next) total += nodeSize(node, depth);
        return total;
    }

    std::size_t referenceSize(xmlNodePtr reference, int depth) {
        xmlEntityPtr entity = xmlGetDocEntity(myDocument, reference->name);
        if (entity == nullptr) return 0;
        if (const auto known = mySizes.find(entity); known != mySizes.end()) return known->second;
        // Too deep or a cycle: as good as endless.
        if (depth > kMaximumNesting) return myLimit + 1;
        mySizes[entity] = myLimit + 1;  // a reference to itself while it is counted
        const std::size_t size = listSize(entity->children, depth + 1);
        mySizes[entity] = size;
        return size;
    }

private:
    std::size_t nodeSize(xmlNodePtr node, int depth) {
        switch (node->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                return node->content != nullptr ? xmlStrlen(node->content) : 0;
            case XML_ENTITY_REF_NODE:
                return referenceSize(node, depth);
            case XML_ELEMENT_NODE:
                return listSize(node->children, depth);
            default:
                return 0;
        }
    }

    xmlDocPtr myDocument;
    std::size_t myLimit;
    std::unordered_map<xmlEntityPtr, std::size_t> mySizes;
};

}  // namespace

std::size_t entityExpansion(xmlDocPtr document, std::size_t limit) {
    // Without declared entities there is nothing to expand (the predefined ones are resolved as
    // the document is parsed): the application's own reports stop here.
    const xmlDtdPtr subset = document != nullptr ? document->intSubset : nullptr;
    if (subset == nullptr || subset->entities == nullptr) return 0;

    ExpansionCounter counter(document, limit);
    std::size_t total = 0;
    // Every element and its attributes; a reference counts as the text it expands to.
    std::vector<xmlNodePtr> pending = {document->children};
    while (!pending.empty() && total <= limit) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        for (; node != nullptr && total <= limit; node = node->next) {
            if (node->type == XML_ENTITY_REF_NODE) {
                total += counter.referenceSize(node, 0);
            } else if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
                    for (xmlNodePtr value = attribute->children; value != nullptr; value = value->next) {
                        if (value->type == XML_ENTITY_REF_NODE) total += counter.referenceSize(value, 0);
                    }
                }
                if (node->children != nullptr) pending.push_back(node->children);
            }
        }
    }
    return total;
}

}  // namespace qv::preview
