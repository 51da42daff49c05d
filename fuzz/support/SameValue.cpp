/*
 * Compares two value trees with a list of pairs still to be checked, in place of recursion.
 * Containers add their children to the list, other values are compared on the spot, and the first
 * difference ends the search. The list holds pointers into both trees, so nothing is copied.
 */
#include "SameValue.h"

#include <cmath>
#include <utility>
#include <vector>

namespace qv::fuzz {
namespace {

bool bothNaN(std::optional<double> left, std::optional<double> right) {
    return left && right && std::isnan(*left) && std::isnan(*right);
}

}  // namespace

bool sameValue(const core::Value& left, const core::Value& right) {
    // Iterative: the readers allow nesting deep enough to exhaust a small stack.
    std::vector<std::pair<const core::Value*, const core::Value*>> pending{{&left, &right}};
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        // Everything below relies on this: once the kinds agree, an accessor that succeeds for a
        // can be used on b unchecked.
        if (a->kind() != b->kind()) return false;
        if (const auto* array = a->array()) {
            const auto* other = b->array();
            if (array->size() != other->size()) return false;
            for (std::size_t i = 0; i < array->size(); ++i) pending.push_back({&(*array)[i], &(*other)[i]});
        } else if (const auto* dictionary = a->dictionary()) {
            const auto* other = b->dictionary();
            if (dictionary->size() != other->size()) return false;
            // Walks both in step, so equal dictionaries must iterate in the same order; the size
            // check keeps j in range.
            for (auto i = dictionary->begin(), j = other->begin(); i != dictionary->end(); ++i, ++j) {
                if (i->first != j->first) return false;
                pending.push_back({&i->second, &j->second});
            }
        } else if (a->isReal()) {
            if (!bothNaN(a->number(), b->number()) && !(*a == *b)) return false;
        } else if (a->isDate()) {
            const auto moment = [](const core::Value& v) { return v.date()->timeIntervalSinceReferenceDate(); };
            if (!bothNaN(moment(*a), moment(*b)) && !(*a == *b)) return false;
        } else if (!(*a == *b)) {
            return false;
        }
    }
    return true;
}

}  // namespace qv::fuzz
