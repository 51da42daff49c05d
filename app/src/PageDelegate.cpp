#include "PageDelegate.h"

namespace qv::app {

void PageDelegate::add(const std::string& name, std::function<void(const core::Value& message)> operation) {
    myOperations.insert_or_assign(name, [operation = std::move(operation)](const core::Value& message) {
        operation(message);
        return std::optional<std::string>("ok");
    });
}

}  // namespace qv::app
