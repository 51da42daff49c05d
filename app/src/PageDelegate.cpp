/*
 * Fills the table that maps action names to operations. The handlers take the page's message and
 * return nothing; add wraps each so that the table's entry answers "ok" after it has run.
 */
#include "PageDelegate.h"

namespace qv::app {

// Adding a name a second time replaces the earlier operation.
void PageDelegate::add(const std::string& name, std::function<void(const core::Value& message)> operation) {
    myOperations.insert_or_assign(name, [operation = std::move(operation)](const core::Value& message) {
        operation(message);
        return std::optional<std::string>("ok");
    });
}

void PageDelegate::addRouting(const PageRouter& router) {
    add("showPage:", [router](const core::Value& message) {
        // A message without a text "page", or a router without a handler, is passed over and still
        // answered "ok".
        if (const core::Value* page = message.find("page"); page && page->string() && router.showPage) {
            router.showPage(*page->string());
        }
    });
    add("showHelpAnchor:", [router](const core::Value& message) {
        if (const core::Value* anchor = message.find("anchor"); anchor && anchor->string() && router.showHelpAnchor) {
            router.showHelpAnchor(*anchor->string());
        }
    });
}

}  // namespace qv::app
