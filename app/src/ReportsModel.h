#pragma once

// What the Reports page shows, as bound properties: the folder of reports (the page may edit
// it), a status line, and the folder's report names in a list box. The list box writes the name
// the user picks back into "names" (that is how a bound list reports its choice), which the
// model keeps as the selection and leaves the list as it was. Main thread only.

#include <string>

#include "qv/core/Value.h"
#include "qv/foundation/KeyValue.h"

namespace qv::app {

class ReportsModel : public foundation::KeyValueObject {
public:
    const foundation::KeyValueProperties& keyValueProperties() const override;

    std::string myFolder;
    std::string myStatus;
    core::Array myNames;
    std::string mySelected;  // one of myNames, or empty
};

}  // namespace qv::app
