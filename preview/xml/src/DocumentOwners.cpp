/*
 * Keeps one process-wide table from libxml2 documents to their owning objects; each function holds
 * the same mutex while it touches the table.
 */
#include "DocumentOwners.h"

#include <mutex>
#include <unordered_map>

namespace qv::preview {

namespace {

std::mutex ownersMutex;
// Never destroyed: objects that outlive static destruction still unregister their documents.
auto* const owners = new std::unordered_map<xmlDocPtr, XMLDocument*>;

}  // namespace

void addDocumentOwner(xmlDocPtr document, XMLDocument* owner) {
    const std::lock_guard lock(ownersMutex);
    (*owners)[document] = owner;
}

void removeDocumentOwner(xmlDocPtr document, const XMLDocument* owner) {
    const std::lock_guard lock(ownersMutex);
    if (const auto found = owners->find(document); found != owners->end() && found->second == owner) {
        owners->erase(found);
    }
}

XMLDocument* documentOwner(xmlDocPtr document) {
    const std::lock_guard lock(ownersMutex);
    // find adds no entry for an unknown document. The lock ends on return, so it does not keep the
    // returned owner alive.
    const auto found = owners->find(document);
    return found != owners->end() ? found->second : nullptr;
}

}  // namespace qv::preview
