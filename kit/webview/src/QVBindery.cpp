/*
 * Resolves dotted paths such as "person.address.city" to bindings on registered objects. An object
 * must first be registered with bindObject under the path's first part. Bindings are then made on
 * first request and reused, so callbacks for the same path end up on the same binding.
 */
#include <QVKit/QVBindery.h>

#include <ranges>
#include <vector>

namespace qv::kit {

void QVBindery::bindObject(const QVBoundObject& object, const std::optional<std::string>& identifier) {
    // The first registration of an identifier wins; a later one is ignored.
    if (!object || !identifier || myBindings.contains(*identifier)) return;
    myBindings.emplace(*identifier, QVBindings::initWithObject(object, *identifier));
}

std::shared_ptr<QVBinding> QVBindery::bindingForKeyPath(const std::optional<std::string>& absoluteKeyPath) {
    if (!absoluteKeyPath || absoluteKeyPath->empty()) return nullptr;
    if (const auto found = myBindingsByKeyPath.find(*absoluteKeyPath); found != myBindingsByKeyPath.end()) {
        return found->second;
    }
    std::vector<std::string> parts;
    for (auto part : *absoluteKeyPath | std::views::split('.')) parts.emplace_back(part.begin(), part.end());
    // A path needs an identifier and at least one key: "person" alone gives none, while
    // "person.address.city" gives the identifier "person" and the key path "address.city".
    if (parts.size() < 2) return nullptr;
    const auto registered = myBindings.find(parts.front());
    // A failed lookup is not remembered, so the same path can succeed once its object is
    // registered.
    if (registered == myBindings.end()) return nullptr;
    std::string keyPath = parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i) keyPath += "." + parts[i];
    auto binding = QVBinding::initWithObject(registered->second->object(), keyPath, *absoluteKeyPath);
    // The binding is filed twice: here under its object for enumerateBindings, and below under the
    // full path for the next lookup.
    registered->second->bindings().insert_or_assign(keyPath, binding);
    myBindingsByKeyPath.emplace(*absoluteKeyPath, binding);
    return binding;
}

void QVBindery::bindKeyPath(const std::string& absoluteKeyPath, QVBindingValueBlock block, int action) {
    // A path that cannot be resolved drops the block without notice.
    if (auto binding = bindingForKeyPath(absoluteKeyPath)) binding->bindAction(action, std::move(block));
}

void QVBindery::bindKeyPath(const std::string& absoluteKeyPath, QVBindingIndexesBlock block, int action) {
    if (auto binding = bindingForKeyPath(absoluteKeyPath)) binding->bindAction(action, std::move(block));
}

void QVBindery::enumerateBindings(const std::function<void(QVBinding&)>& callback) const {
    // Calling an empty std::function would throw.
    if (!callback) return;
    for (const auto& [identifier, bindings] : myBindings) {
        for (const auto& [keyPath, binding] : bindings->bindings()) callback(*binding);
    }
}

}  // namespace qv::kit
