/*
 * Gives the Storage page's fields names under which they can be read, written and observed. Each
 * key pairs a reader and a writer for one field, and the writers take what the value holds or fall
 * back to an empty default. The JSON texts under "tree", "comparison" and "volumes" pass through
 * as plain strings.
 */
#include "StorageModel.h"

namespace qv::app {

using core::Value;
using foundation::keyValueProperty;

const foundation::KeyValueProperties& StorageModel::keyValueProperties() const {
    // One table serves every StorageModel, since the accessors are handed the model they work on.
    // A value of the wrong type is not refused but resets the field: a number written to "status"
    // leaves it empty, text that is no number written to "progress" may leave 0, and "running"
    // falls back to false.
    static const foundation::KeyValueProperties properties = {
        keyValueProperty<StorageModel>(
            "folder", [](const StorageModel& m) { return m.myFolder; },
            [](StorageModel& m, const Value& v) { m.myFolder = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<StorageModel>(
            "progress", [](const StorageModel& m) { return m.myProgress; },
            [](StorageModel& m, const Value& v) { m.myProgress = v.number().value_or(0); }),
        keyValueProperty<StorageModel>(
            "status", [](const StorageModel& m) { return m.myStatus; },
            [](StorageModel& m, const Value& v) { m.myStatus = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<StorageModel>(
            "running", [](const StorageModel& m) { return m.myRunning; },
            [](StorageModel& m, const Value& v) { m.myRunning = v.boolean().value_or(false); }),
        keyValueProperty<StorageModel>(
            "tree", [](const StorageModel& m) { return m.myTree; },
            [](StorageModel& m, const Value& v) { m.myTree = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<StorageModel>(
            "report", [](const StorageModel& m) { return m.myReport; },
            [](StorageModel& m, const Value& v) { m.myReport = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<StorageModel>(
            "comparison", [](const StorageModel& m) { return m.myComparison; },
            [](StorageModel& m, const Value& v) { m.myComparison = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<StorageModel>(
            "volumes", [](const StorageModel& m) { return m.myVolumes; },
            [](StorageModel& m, const Value& v) { m.myVolumes = v.string() ? *v.string() : std::string(); }),
    };
    return properties;
}

}  // namespace qv::app
