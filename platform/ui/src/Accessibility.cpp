#include "qv/ui/Accessibility.h"

#include <memory>
#include <unordered_map>

#include "Backend.h"
#include "qv/ui/View.h"

namespace qv::ui {
namespace {

// Few views carry a name of their own, so it lives beside them rather than in every view. An
// entry is keyed by address and checked against a weak reference: a view made later at the
// address of one that has gone does not inherit its name.
struct Named {
    std::weak_ptr<const View> view;
    std::string label;
};

std::unordered_map<const View*, Named>& labels() {
    static std::unordered_map<const View*, Named> table;
    return table;
}

void dropGoneViews() {
    std::erase_if(labels(), [](const auto& entry) { return entry.second.view.expired(); });
}

}  // namespace

void setAccessibilityLabel(View& view, std::string label) {
    dropGoneViews();
    if (label.empty())
        labels().erase(&view);
    else
        labels()[&view] = {view.weak_from_this(), std::move(label)};
    if (view.peer() != nullptr) view.peer()->contentChanged();
}

std::string accessibilityLabel(const View& view) {
    const auto found = labels().find(&view);
    if (found == labels().end()) return {};
    if (found->second.view.expired()) {
        labels().erase(found);
        return {};
    }
    return found->second.label;
}

}  // namespace qv::ui
