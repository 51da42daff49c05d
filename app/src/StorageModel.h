#pragma once

// What the Storage page shows, as bound properties: the folder to scan (the page may edit it),
// the scanner's percentage, a status line, whether a scan runs, and what the folder tree and its
// picture show, the report to compare with (the page may edit it) and the comparison (both JSON
// text the page draws from; see StoragePage), and the mounted volumes (JSON text as well). Native code changes it through setValueForKey, so the page follows. Main thread only.

#include <string>

#include "qv/core/Value.h"
#include "qv/foundation/KeyValue.h"

namespace qv::app {

class StorageModel : public foundation::KeyValueObject {
public:
    const foundation::KeyValueProperties& keyValueProperties() const override;

    std::string myFolder;
    double myProgress = 0;
    std::string myStatus;
    bool myRunning = false;
    std::string myTree;
    std::string myReport;
    std::string myComparison;
    std::string myVolumes;
};

}  // namespace qv::app
