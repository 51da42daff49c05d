// Observers of key paths and the announcements that reach them.
//
// An observation of "a.b.c" listens on the root for "a", on the object at "a" for "b" and so
// on, down to the first part that is not an object property; when an object part changes, the
// listeners below it move to the new nested object.
#include "qv/foundation/KeyValue.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <ranges>

namespace qv::foundation {

namespace {

using ListenerCall = std::function<void(KeyValueObject&, KeyValueChangeKind, const KeyValueIndexSet&)>;

// Held by shared pointer so that removal can find the exact listener by identity, and so that one
// being called stays alive after it leaves the registry.
struct Listener {
    ListenerCall call;
};

}  // namespace

// The listeners of one object by key. The lock covers only the map and is not held while listeners
// run, so they can add or remove listeners themselves.
struct KeyValueObject::Registry {
    std::mutex lock;
    std::map<std::string, std::vector<std::shared_ptr<Listener>>, std::less<>> listeners;

    void add(const std::string& key, std::shared_ptr<Listener> listener) {
        std::lock_guard guard(lock);
        listeners[key].push_back(std::move(listener));
    }
    void remove(const std::string& key, const std::shared_ptr<Listener>& listener) {
        std::lock_guard guard(lock);
        const auto found = listeners.find(key);
        if (found == listeners.end()) return;
        std::erase(found->second, listener);
        // Drops the key with its last listener, so the map does not collect empty lists.
        if (found->second.empty()) listeners.erase(found);
    }
    // Returns a copy, so an announcement goes through a fixed list even when a listener changes
    // the registry.
    std::vector<std::shared_ptr<Listener>> listenersFor(std::string_view key) {
        std::lock_guard guard(lock);
        const auto found = listeners.find(key);
        return found == listeners.end() ? std::vector<std::shared_ptr<Listener>>{} : found->second;
    }
};

namespace detail {

// One observation: a chain of listeners, one for each level of the path that can be reached now.
// The lock order is callLock, then linksLock. Listeners refer back to the node weakly, so the
// KeyValueObservation that owns it decides how long it lives.
struct KeyValueObservationNode : std::enable_shared_from_this<KeyValueObservationNode> {
    struct Link {
        // Weak, so that a link does not keep the registry of a destroyed object; removal then has
        // nothing to do.
        std::weak_ptr<KeyValueObject::Registry> registry;
        std::shared_ptr<KeyValueObject> holder;  // null for the root, which the caller keeps
        std::string key;
        std::shared_ptr<Listener> listener;
    };

    std::string keyPath;
    std::vector<std::string> parts;
    const KeyValueObject* root = nullptr;
    KeyValueObserver observer;

    // Held while the observer runs, and by invalidate(): removal waits for a call in progress
    // on another thread; the observer may remove itself (same thread, so recursive).
    std::recursive_mutex callLock;
    std::mutex linksLock;
    bool active = true;
    // Entry i belongs to level i, which is what lets detachFrom() cut the chain by its size.
    // Guarded by linksLock, like active.
    std::vector<Link> links;

    // Listens from level on, starting at object (which has the registry given).
    void attach(std::size_t level, KeyValueObject& object, const std::shared_ptr<KeyValueObject::Registry>& registry,
                std::shared_ptr<KeyValueObject> holder) {
        // A strong pointer here would form a cycle from node to link to listener and back, and the
        // node would not be freed.
        std::weak_ptr<KeyValueObservationNode> weakSelf = weak_from_this();
        auto listener = std::make_shared<Listener>();
        listener->call = [weakSelf, level](KeyValueObject& announcer, KeyValueChangeKind kind,
                                           const KeyValueIndexSet& indexes) {
            // The locked pointer also keeps the node alive through the call, even if the observer
            // destroys its own observation.
            if (auto self = weakSelf.lock()) self->changed(level, announcer, kind, indexes);
        };
        registry->add(parts[level], listener);
        links.push_back(Link{registry, std::move(holder), parts[level], std::move(listener)});
        const KeyValueProperty* property = object.propertyForKey(parts[level]);
        // The chain ends at the last part or at the first one that is not an object property. With
        // a null object at "a", "a.b.c" listens on level 0 alone until "a" is announced and
        // changed() adds the rest.
        if (!property || !property->object || level + 1 >= parts.size()) return;
        if (auto next = property->object(object)) attach(level + 1, *next, registryOf(*next), next);
    }

    // Removes level and all deeper ones, deepest first. The caller holds linksLock once the node
    // is shared, as for attach().
    void detachFrom(std::size_t level) {
        while (links.size() > level) {
            if (auto registry = links.back().registry.lock()) registry->remove(links.back().key, links.back().listener);
            links.pop_back();
        }
    }

    void changed(std::size_t level, KeyValueObject& announcer, KeyValueChangeKind kind,
                 const KeyValueIndexSet& indexes) {
        std::lock_guard call(callLock);
        {
            // Released before the observer runs. The observer may invalidate its own observation,
            // which takes this non-recursive lock again on the same thread.
            std::lock_guard guard(linksLock);
            // An announcement that copied the listener list before invalidate() can still arrive
            // here and must not reach the observer.
            if (!active) return;
            if (level + 1 < parts.size()) {
                // An object part changed: listen on the new nested object instead.
                detachFrom(level + 1);
                const KeyValueProperty* property = announcer.propertyForKey(parts[level]);
                if (property && property->object) {
                    if (auto next = property->object(announcer)) attach(level + 1, *next, registryOf(*next), next);
                }
            }
        }
        KeyValueChange change;
        // The kind and indexes describe the announced key, so they are passed on only when that
        // key is the end of the path. A change higher up replaces the observed value as a whole
        // and is reported as Setting.
        const bool last = level + 1 == parts.size();
        change.kind = last ? kind : KeyValueChangeKind::Setting;
        if (last) change.indexes = indexes;
        change.keyPath = keyPath;
        change.object = root;
        std::string rest;
        for (std::size_t i = level; i < parts.size(); ++i) rest += (i == level ? "" : ".") + parts[i];
        // Read from the announcing object with the remaining parts: level 1 of "a.b.c" reads "b.c"
        // from the object at "a". A path that cannot be read, for instance through a null object,
        // reports none.
        change.newValue = announcer.valueForKeyPath(rest).value_or(core::Value());
        observer(change);
    }

    // Once this returns, the observer is not running on another thread and will not be called
    // again. A thread that holds a lock the observer needs must therefore not call it, or both
    // would wait for each other.
    void invalidate() {
        std::lock_guard call(callLock);
        std::lock_guard guard(linksLock);
        active = false;
        detachFrom(0);
    }

    static std::shared_ptr<KeyValueObject::Registry> registryOf(const KeyValueObject& object);
};

}  // namespace detail

namespace {

// Keys of object whose announcement key causes, the key first, each once.
std::vector<std::string> keysAffectedBy(const KeyValueObject& object, std::string_view key) {
    std::vector<std::string> keys{std::string(key)};
    // The list grows while it is walked, so indirect dependents are found too: if b depends on a
    // and c on b, a gives {a, b, c}. The check for known keys also ends dependency cycles. Indexes
    // are used because push_back may move the storage.
    for (std::size_t next = 0; next < keys.size(); ++next) {
        for (const auto& property : object.keyValueProperties()) {
            if (std::ranges::find(property.dependsOn, keys[next]) != property.dependsOn.end() &&
                std::ranges::find(keys, property.name) == keys.end()) {
                keys.push_back(property.name);
            }
        }
    }
    return keys;
}

}  // namespace

KeyValueObservation::KeyValueObservation(std::shared_ptr<detail::KeyValueObservationNode> node)
    : myNode(std::move(node)) {}

KeyValueObservation& KeyValueObservation::operator=(KeyValueObservation&& other) noexcept {
    if (this != &other) {
        // Ends the observation held so far before taking over the other one.
        invalidate();
        myNode = std::move(other.myNode);
    }
    return *this;
}

KeyValueObservation::~KeyValueObservation() { invalidate(); }

void KeyValueObservation::invalidate() {
    // Moving the pointer out first makes a second call, or one on an empty observation, do
    // nothing.
    if (auto node = std::move(myNode)) node->invalidate();
}

KeyValueObject::KeyValueObject() : myRegistry(std::make_shared<Registry>()) {}

KeyValueObject::~KeyValueObject() = default;

std::shared_ptr<KeyValueObject::Registry> detail::KeyValueObservationNode::registryOf(const KeyValueObject& object) {
    return object.myRegistry;
}

// The caller must keep the returned observation, as destroying it ends the observing. An empty
// path or observer gives an empty observation. The observer is not called with the initial value.
KeyValueObservation KeyValueObject::addObserver(std::string keyPath, KeyValueObserver observer) {
    if (keyPath.empty() || !observer) return {};
    auto node = std::make_shared<detail::KeyValueObservationNode>();
    for (auto part : keyPath | std::views::split('.')) node->parts.emplace_back(part.begin(), part.end());
    node->keyPath = std::move(keyPath);
    node->root = this;
    node->observer = std::move(observer);
    {
        // A listener is live as soon as it is registered, so an announcement on another thread
        // could reach changed() while the deeper levels are still being attached. The lock makes
        // it wait.
        std::lock_guard guard(node->linksLock);
        node->attach(0, *this, myRegistry, nullptr);
    }
    return KeyValueObservation(std::move(node));
}

// Tells the listeners of the key first and then those of the keys that depend on it. The calls run
// on the calling thread, before this returns.
void KeyValueObject::didChangeValueForKey(std::string_view key) {
    for (const auto& affected : keysAffectedBy(*this, key)) {
        for (const auto& listener : myRegistry->listenersFor(affected)) {
            listener->call(*this, KeyValueChangeKind::Setting, {});
        }
    }
}

void KeyValueObject::didChange(KeyValueChangeKind kind, const KeyValueIndexSet& indexes, std::string_view key) {
    const auto affected = keysAffectedBy(*this, key);
    for (std::size_t i = 0; i < affected.size(); ++i) {
        for (const auto& listener : myRegistry->listenersFor(affected[i])) {
            // The dependent keys change as a whole.
            if (i == 0) {
                listener->call(*this, kind, indexes);
            } else {
                listener->call(*this, KeyValueChangeKind::Setting, {});
            }
        }
    }
}

}  // namespace qv::foundation
