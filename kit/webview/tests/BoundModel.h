#pragma once

// A native model for binding tests: a name, a window with a width, a list of items.

#include <qv/foundation/KeyValue.h>

#include <memory>
#include <string>

namespace qv::kit::test {

class BoundWindow : public qv::foundation::KeyValueObject {
public:
    double myWidth = 100;
    const qv::foundation::KeyValueProperties& keyValueProperties() const override;
};

class BoundPrefs : public qv::foundation::KeyValueObject {
public:
    std::string myName = "first";
    bool myEnabled = false;
    std::shared_ptr<BoundWindow> myWindow = std::make_shared<BoundWindow>();
    qv::core::Array myItems = {"a", "b"};
    const qv::foundation::KeyValueProperties& keyValueProperties() const override;
};

}  // namespace qv::kit::test
