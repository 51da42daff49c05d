#pragma once

#include <QVKit/QVKitExport.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

// Base of the kit's named objects: a name that also labels the object's work queue,
// and a log level of the object's own (the kit itself never reads it).
class QVKIT_EXPORT QVNamedObject {
public:
    explicit QVNamedObject(std::string name) : myName(std::move(name)) {}
    virtual ~QVNamedObject() = default;

    // No object for a missing or empty name.
    static std::shared_ptr<QVNamedObject> initWithName(const std::optional<std::string>& name);
    // Keeps whatever the bytes say, empty included; no object only for a null pointer.
    static std::shared_ptr<QVNamedObject> initWithUTF8Name(const char* name);
    // Named with a fresh UUID, so every unnamed object still has a unique name.
    static std::shared_ptr<QVNamedObject> init();

    const std::string& name() const { return myName; }
    std::int32_t logLevel() const { return myLogLevel; }
    void setLogLevel(std::int32_t level) { myLogLevel = level; }

private:
    std::int32_t myLogLevel = 0;
    std::string myName;
};

}  // namespace qv::kit
