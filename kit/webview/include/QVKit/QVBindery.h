#pragma once

// The native objects a page may bind to, registered under identifiers, and the bindings made
// on them, by the page's absolute key paths (identifier.property.subproperty). A binding is
// made on first request for a path whose identifier is registered. Main thread only.

#include <QVKit/QVBinding.h>
#include <QVKit/QVKitExport.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

// One registered object and the bindings made on it, by relative key path.
class QVKIT_EXPORT QVBindings {
public:
    QVBindings(QVBoundObject object, std::string identifier)
        : myIdentifier(std::move(identifier)), myObject(std::move(object)) {}
    static std::shared_ptr<QVBindings> initWithObject(QVBoundObject object, std::string identifier) {
        return std::make_shared<QVBindings>(std::move(object), std::move(identifier));
    }

    const std::string& identifier() const { return myIdentifier; }
    const QVBoundObject& object() const { return myObject; }
    std::map<std::string, std::shared_ptr<QVBinding>>& bindings() { return myBindings; }
    const std::map<std::string, std::shared_ptr<QVBinding>>& bindings() const { return myBindings; }

private:
    std::string myIdentifier;
    QVBoundObject myObject;
    std::map<std::string, std::shared_ptr<QVBinding>> myBindings;
};

class QVKIT_EXPORT QVBindery {
public:
    static std::shared_ptr<QVBindery> init() { return std::make_shared<QVBindery>(); }

    // A second registration of an identifier is ignored; absent arguments do nothing.
    void bindObject(const QVBoundObject& object, const std::optional<std::string>& identifier);
    // The binding for the path, made when needed; none for an absent or empty path, one
    // without a ".", or one whose identifier is not registered.
    std::shared_ptr<QVBinding> bindingForKeyPath(const std::optional<std::string>& absoluteKeyPath);
    // bindAction on the path's binding; nothing when there is none.
    void bindKeyPath(const std::string& absoluteKeyPath, QVBindingValueBlock block, int action);
    void bindKeyPath(const std::string& absoluteKeyPath, QVBindingIndexesBlock block, int action);
    // Every binding of every identifier, identifiers and paths in order.
    void enumerateBindings(const std::function<void(QVBinding&)>& callback) const;

    const std::map<std::string, std::shared_ptr<QVBindings>>& bindings() const { return myBindings; }
    const std::map<std::string, std::shared_ptr<QVBinding>>& bindingsByKeyPath() const { return myBindingsByKeyPath; }

    // Set once the page's first "bindValues" message has been handled.
    bool setup() const { return mySetup; }
    void setSetup(bool setup) { mySetup = setup; }

private:
    bool mySetup = false;
    std::map<std::string, std::shared_ptr<QVBindings>> myBindings;
    std::map<std::string, std::shared_ptr<QVBinding>> myBindingsByKeyPath;
};

}  // namespace qv::kit
