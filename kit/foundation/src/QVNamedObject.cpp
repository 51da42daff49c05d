/*
 * Creates named objects, giving null instead of an object when there is no usable name.
 */
#include <QVKit/QVNamedObject.h>

#include <QVKit/QVString.h>

namespace qv::kit {

std::shared_ptr<QVNamedObject> QVNamedObject::initWithName(const std::optional<std::string>& name) {
    if (!name || name->empty()) return nullptr;
    return std::make_shared<QVNamedObject>(*name);
}

// Only null is refused here; an empty name is accepted, unlike in initWithName.
std::shared_ptr<QVNamedObject> QVNamedObject::initWithUTF8Name(const char* name) {
    if (!name) return nullptr;
    return std::make_shared<QVNamedObject>(std::string(name));
}

// Gives null when no UUID could be made.
std::shared_ptr<QVNamedObject> QVNamedObject::init() { return initWithName(UUID()); }

}  // namespace qv::kit
